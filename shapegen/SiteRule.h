#ifndef SHAPEGEN_SITERULE_H
#define SHAPEGEN_SITERULE_H

#include <cmath>
#include <cstddef>
#include <string>

// How a lattice site is asked of a placed figure's shape test, once the site
// is mapped into the figure's own frame:
//   truncated  each own-frame coordinate truncated toward zero (the library's
//              default, and the rule of stored pools and the golden corpus);
//   centre     the own-frame point itself, in real coordinates, so that a
//              rotated or half-shifted body keeps its volume.
// Under both, an own-frame coordinate within 1e-9 of a whole number counts as
// that number first, so a rotation by a multiple of 90 degrees gives a
// congruent set.
#define SHAPEGEN_SITE_RULES(X)                                                                                         \
    X(SitesTruncated, "truncated")                                                                                     \
    X(SitesCentre, "centre")

enum SiteRule {
#define SHAPEGEN_SITE_RULE_ENUM(id, name) id,
    SHAPEGEN_SITE_RULES(SHAPEGEN_SITE_RULE_ENUM)
#undef SHAPEGEN_SITE_RULE_ENUM
        SiteRuleEnd
};

// The rule's name ("truncated", "centre"); "" for SiteRuleEnd.
const char* SiteRuleName(SiteRule rule);
// The rule of a name (exact); false for any other text.
bool SiteRuleFromName(const std::string& name, SiteRule& rule);
// The names, separated by '|' ("truncated|centre"), for usage lines.
std::string SiteRuleNames();

// A shape file's heading line: the construction string, then the rule
// ("Ellipsoid(z,8,8,8,0);  [sites: centre]").
std::string SiteRuleHeading(const std::string& text, SiteRule rule);
// The rule a heading line names at its end; false (rule untouched) when it
// names none, as in files written before the rule was recorded, whose rule
// is SitesTruncated. text (when not null) receives the heading without the
// mark.
bool SiteRuleOfHeading(const std::string& heading, SiteRule& rule, std::string* text = nullptr);

// The snap of the 90-degree mend: v when it is not within 1e-9 of a whole
// number, else that number. (Beyond 2^51 every double is whole.)
//
// Without a branch on the range: beyond 2^51 (and for infinities and NaN)
// n is v itself or lies a whole unit or more away from it, so v is kept.
inline double SnappedToWhole(double v)
{
    const double big = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to a whole number below 2^51
    const double n = (v + big) - big;
    const double d = v - n;
    return std::fabs(d) <= 1e-9 ? n : v;
}

#endif
