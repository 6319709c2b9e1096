/*
 * Measures and scales the vertices in cor3 in place; faces and lattice points stay untouched.
 */
#include "meshconv/VisualFile.h"

void VisualFile::ValueLimits(Vect3<double>& mins, Vect3<double>& aves, Vect3<double>& maxs) const
{
    mins.Set(1e30, 1e30, 1e30);
    aves.Set(0.0, 0.0, 0.0);
    maxs.Set(-1e30, -1e30, -1e30);
    // Without vertices the inverted limits stand, and the division by the count is avoided.
    if (cor3.empty()) return;
    for (const Reference<Item<double>>& v : cor3) {
        const Vect3<double>& p = v->value;
        aves += p;
        mins.Min(p);
        maxs.Max(p);
    }
    aves /= static_cast<double>(cor3.size());
}

void VisualFile::Scale(double factor)
{
    for (Reference<Item<double>>& v : cor3) v->value *= factor;
}
