#ifndef SHAPEGEN_TARGETS_CIRCLE_H
#define SHAPEGEN_TARGETS_CIRCLE_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureAbsolute.h"

// A tube along the circle through three points, in lattice coordinates:
// Circle(TubeRadius, Ax, Ay, Az, Bx, By, Bz, Cx, Cy, Cz). The circle is
// sampled in two arcs between A and C (the one of less than half a turn and
// the rest of the way round), at most one lattice unit apart along it, and
// a ball of radius TubeRadius is painted at every sample that lies strictly
// inside the construction limits. The coordinates after the first
// parameter must come in whole triples; points after the third are not
// used.
//
// Degenerate circles paint nothing: three collinear (or coincident) points,
// and an arc whose angle is 0 or half a turn (A and C opposite on the
// circle), for which the interpolation between A and C has no direction.
class Circle : public FigureAbsolute {
    FIGURE_REGISTRATION_OPEN(Circle, ParamNumber)
public:
    enum {
        TubeRadius,
        FirstPointX,
        FirstPointY,
        FirstPointZ,
        SecondPointX,
        SecondPointY,
        SecondPointZ,
        ThirdPointX,
        ThirdPointY,
        ThirdPointZ,
        ParamNumber
    };

    Circle();
    ~Circle() override;

    // The parameter list, then the check that the points are whole triples.
    const char* ProcessParam(const char* text) override;
    // The whole circle through A, B and C.
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the balls about the samples of both arcs.
    LatticeBounds OwnBounds() const override;

    // From the three points: the side lengths, half perimeter, area, the
    // circumcentre, the radius and the angle at the centre between A and C
    // (0 to half a turn). False when the points are collinear (or the result
    // is not finite): then nothing of the circle can be painted.
    bool PrepareCenter();
    // Paints the arc that starts at endC and turns by ang (radians) to end at endA,
    // by spherical interpolation about the centre: trunc(radius ang + 1)
    // steps, a ball of radius thick at each sample strictly inside the
    // limits. Nothing for an angle whose sine vanishes (0 or half a turn).
    void BuildMe2(double ang, double thick, const Vect3<double>& endA, const Vect3<double>& endC,
                  const Vect3<double>& minn, const Vect3<double>& maxx);

    // The box of the balls BuildMe2 paints under any limits: about each of
    // its samples, or, for an arc of more than MaxBoundSamples samples,
    // about every point the interpolation can reach.
    LatticeBounds ArcBounds(double ang, double thick, const Vect3<double>& endA, const Vect3<double>& endC) const;
    static constexpr double MaxBoundSamples = 1e6;

    const Vect3<double>& GetCenter() const { return center; }
    double GetRadius() const { return radius; }
    double GetAngle() const { return angle; }

protected:
    // The centre, radius and angle that the bounds are found from.
    void PrepareBounds() override { PrepareCenter(); }
    // Whether PrepareCenter found a circle.
    bool Prepared() const;
    // Sample i of the arc of BuildMe2 (step ang / n, sine = sin(ang)).
    Vect3<double> ArcSample(double ang, double sine, double step, const Vect3<double>& endA, const Vect3<double>& endC,
                            double i) const;

    Vect3<double> center;
    Vect3<double> A;
    Vect3<double> B;
    Vect3<double> C;
    double radius;
    double angle;
    double a;
    double b;
    double c;
    double p;
    double S;
};

#endif
