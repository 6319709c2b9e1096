#ifndef TESTS_UTIL_DIPOLES_H
#define TESTS_UTIL_DIPOLES_H

// Comparing lists of dipoles field by field: point, composition triple and
// angle index.
#include <algorithm>
#include <vector>

#include "shapegen/Dipole.h"

namespace testutil {

inline bool SameDipole(const DipoleIndexed& a, const DipoleIndexed& b)
{
    return a.GetPoint() == b.GetPoint() && a.GetMaterial() == b.GetMaterial() && a.GetIndex() == b.GetIndex();
}

// The position of the first dipole that differs (the shorter list's length
// when one list begins the other), or -1 when the lists are equal.
inline long FirstDifference(const std::vector<DipoleIndexed>& a, const std::vector<DipoleIndexed>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!SameDipole(a[i], b[i])) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

} // namespace testutil

#endif
