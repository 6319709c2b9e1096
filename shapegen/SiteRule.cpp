#include "shapegen/SiteRule.h"

namespace {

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
