#ifndef SHAPEGEN_FIGURES_ORIENTABLE_H
#define SHAPEGEN_FIGURES_ORIENTABLE_H

#include "General/Axis.h"

// Which lattice axis carries a figure's own z axis (ori), and whether the
// figure is reflected through its origin (bPositiveOrientation false).
class Orientable {
public:
    Orientable() { Orient(AxisEnd, true); }
    Orientable(Axis a, bool positive) { Orient(a, positive); }
    virtual ~Orientable();

    void Orient(Axis a, bool positive)
    {
        ori = a;
        bPositiveOrientation = positive;
    }
    Axis GetOrientation() const { return ori; }
    bool IsPositiveOrientation() const { return bPositiveOrientation; }

protected:
    Axis ori;
    bool bPositiveOrientation;
};

#endif
