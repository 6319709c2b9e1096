/*
 * Converts site rules to and from their names, and writes and reads the mark that ends a heading
 * line; SiteRuleOfHeading undoes what SiteRuleHeading does with a valid rule.
 */
#include "shapegen/SiteRule.h"

namespace {

// The macro list that makes the enum also makes this table, so a rule's value is its index.
const char* const names[] = {
#define SHAPEGEN_SITE_RULE_NAME(id, name) name,
    SHAPEGEN_SITE_RULES(SHAPEGEN_SITE_RULE_NAME)
#undef SHAPEGEN_SITE_RULE_NAME
};

} // namespace

const char* SiteRuleName(SiteRule rule) { return rule >= 0 && rule < SiteRuleEnd ? names[rule] : ""; }

bool SiteRuleFromName(const std::string& name, SiteRule& rule)
{
    for (int k = 0; k < SiteRuleEnd; ++k)
        if (name == names[k]) {
            rule = static_cast<SiteRule>(k);
            return true;
        }
    return false;
}

std::string SiteRuleNames()
{
    std::string s;
    for (int k = 0; k < SiteRuleEnd; ++k) s += (k ? "|" : "") + std::string(names[k]);
    return s;
}

namespace {

const char markOpen[] = "  [sites: ";

} // namespace

std::string SiteRuleHeading(const std::string& text, SiteRule rule)
{
    return text + markOpen + SiteRuleName(rule) + "]";
}

bool SiteRuleOfHeading(const std::string& heading, SiteRule& rule, std::string* text)
{
    if (heading.empty() || heading.back() != ']') return false;
    // The last mark counts, so the same text earlier in the heading stays in text.
    const size_t at = heading.rfind(markOpen);
    if (at == std::string::npos) return false;
    // sizeof counts the closing NUL, hence the - 1.
    const size_t from = at + sizeof markOpen - 1;
    SiteRule r;
    if (!SiteRuleFromName(heading.substr(from, heading.size() - 1 - from), r)) return false;
    rule = r;
    if (text != nullptr) *text = heading.substr(0, at);
    return true;
}
