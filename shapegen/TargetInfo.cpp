/*
 * Condenses a completed target into lattice-unit numbers and scales these to physical lengths.
 * DescribeTarget makes one pass over the dipoles for the box and the composition counts, and
 * SizeTarget works from that TargetInfo alone. The sizing can therefore be repeated for another
 * dipole size without reading the target again.
 */
#include "shapegen/TargetInfo.h"

#include <cmath>
#include <map>

#include "General/Definitions.h"

TargetInfo DescribeTarget(const AbstractTarget& target)
{
    AbstractTarget& t = const_cast<AbstractTarget&>(target); // the accessors are not const
    TargetInfo info;
    info.dipoles = t.Nat0();
    info.box.Set(t.Nx(), t.Ny(), t.Nz());
    info.isotropy = t.Ianiso();
    info.periodY = t.Pyd();
    info.periodZ = t.Pzd();
    info.lo.Set(0, 0, 0);
    info.hi.Set(0, 0, 0);
    info.extent.Set(0, 0, 0);
    std::map<unsigned int, size_t> counts;
    for (size_t i = 0; i < info.dipoles; ++i) {
        const Vect3<short int> p = t.GetIxyz(i);
        for (size_t k = 0; k < 3; ++k) {
            if (i == 0 || p[k] < info.lo.data[k]) info.lo.data[k] = p[k];
            if (i == 0 || p[k] > info.hi.data[k]) info.hi.data[k] = p[k];
        }
        const Vect3<unsigned char> m = t.GetIcomp(i);
        ++counts[m[0]];
        // A dipole counts once per distinct index: components (1, 2, 1) add one to index 1 and one
        // to index 2, so the counts can sum to more than the number of dipoles.
        if (m[1] != m[0]) ++counts[m[1]];
        if (m[2] != m[0] && m[2] != m[1]) ++counts[m[2]];
    }
    if (info.dipoles > 0)
        for (size_t k = 0; k < 3; ++k) info.extent.data[k] = info.hi.data[k] - info.lo.data[k] + 1;
    info.compositions.assign(counts.begin(), counts.end());
    info.radius = std::cbrt(3.0 * static_cast<double>(info.dipoles) / (4.0 * Pi));
    if (target.SiteRuleKnown()) info.sites = SiteRuleName(target.GetSiteRule());
    return info;
}

TargetSizing SizeTarget(const TargetInfo& info, double dipoleSize, double wavelength,
                        const std::vector<std::pair<double, double>>& indices)
{
    TargetSizing s;
    s.dipoleSize = dipoleSize;
    for (size_t k = 0; k < 3; ++k) s.extent.data[k] = info.extent.data[k] * dipoleSize;
    s.radius = info.radius * dipoleSize;
    // Written as a negation so that a NaN wavelength also counts as none given.
    if (!(wavelength > 0.0)) return s;
    s.hasWavelength = true;
    s.wavelength = wavelength;
    s.dipolesPerWavelength = wavelength / dipoleSize;
    if (indices.empty()) return s;
    s.hasIndex = true;
    for (const auto& m : indices) s.largestIndex = std::fmax(s.largestIndex, std::hypot(m.first, m.second));
    s.mkd = 2.0 * Pi * s.largestIndex * dipoleSize / wavelength;
    // Solves |m|kd = 1 for d: a wavelength of 6.283 and |m| = 2 give about 0.5.
    s.largestDipole = wavelength / (2.0 * Pi * s.largestIndex);
    return s;
}
