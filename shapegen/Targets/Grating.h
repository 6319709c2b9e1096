#ifndef SHAPEGEN_TARGETS_GRATING_H
#define SHAPEGEN_TARGETS_GRATING_H

#include "General/Vect3.h"
#include "shapegen/Targets/Plane.h"

// A plane (as Plane) painted in strips that run along the lattice x axis,
// mirrored about y = 0: Grating(Thickness, NormalX, NormalY, NormalZ,
// PassingPointX, PassingPointY, PassingPointZ, EmptyStripWidth,
// FilledStripWidth). A centre at lattice |y| = Y is empty for
// Y < EmptyStripWidth/2; beyond, with the period P = trunc(EmptyStripWidth +
// FilledStripWidth), it gets a ball when trunc(Y - EmptyStripWidth/2) mod P <
// FilledStripWidth. A period below 1 paints nothing.
class Grating : public Plane {
    FIGURE_REGISTRATION(Grating, ParamNumber)
public:
    enum { EmptyStripWidth = Plane::ParamNumber, FilledStripWidth, ParamNumber };

    Grating();
    ~Grating() override;
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
};

#endif
