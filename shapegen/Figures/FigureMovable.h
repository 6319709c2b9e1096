#ifndef SHAPEGEN_FIGURES_FIGUREMOVABLE_H
#define SHAPEGEN_FIGURES_FIGUREMOVABLE_H

#include <cmath>

#include "General/Matc3.h"
#include "General/Vect3.h"
#include "shapegen/Figures/Figure.h"

// A figure that can be placed: shifted in its own frame (ShiftA), rotated
// (Rotate), shifted in the lattice frame (ShiftB), given a composition
// triple (Compose) and cut by a plane (Cut). The operators follow the
// figure's closing parenthesis, each introduced by an ampersand:
//   Ellipsoid(z,5,5,5,0) & ShiftB(10,0,0) & Rotate(z,90)
// Shifts add up, rotations compose in the order written, the last Compose
// and the last Cut win.
class FigureMovable : public Figure {
public:
    FigureMovable();
    ~FigureMovable() override;

    // Own frame to lattice frame: rot x (own + shiftA) + shiftB.
    virtual Vect3<double> TransformForward(const Vect3<double>& own) const;
    // Lattice frame to own frame: rotInv x (g - shiftB) - shiftA. The point
    // test of the construction uses this one.
    virtual Vect3<double> TransformBackward(const Vect3<double>& g) const;

    // The alphanumeric parameter names a text file of numbers (at most 255
    // characters, trimmed): each line gives one to three numbers, appended to
    // the parameters in order; lines without a number are skipped. False
    // with a message when the name is too long or the file cannot be opened.
    bool ProcessAlphaParam(const char* token) override;
    // The site in the own frame, snapped and (under the truncated rule)
    // truncated by SitePoint, asked of the shape test; the cut asked with the
    // snapped point before truncation.
    bool Sample(const Vect3<short int>& p, SampleValue& value, SampleScratch& scratch) const override;
    // Sample along the row with the placement taken apart once for the row
    // (OwnRow), so that each point costs the terms that change along it.
    void SampleRow(int x, int y, int z0, int z1, std::vector<RowRun>& runs, SampleScratch& scratch) const override;
    // The own-frame extent widened by the truncation to lattice points
    // (not widened under the centre rule),
    // clipped by a cutting plane normal to an own axis, and mapped through
    // the placement (TransformForward of its corners).
    LatticeBounds Bounds() const override;
    // The own-frame box that holds every integer point the shape test
    // accepts; false when the figure cannot bound itself (the default).
    virtual bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const;
    // The row clipped to the own-frame extent (widened and cut as for
    // Bounds).
    bool RowSpan(int x, int y, int& z0, int& z1) const override;
    // Figure::Init, identity rotations, zero shifts.
    void Init() override;
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // Reads one of the five operators; null with a message for an unknown
    // keyword or a missing closing parenthesis.
    const char* ProcessOperator(const char* text) override;

    const Vect3<double>& GetShiftA() const { return shiftA; }
    const Vect3<double>& GetShiftB() const { return shiftB; }
    const Matc3<double>& GetRot() const { return rot; }
    const Matc3<double>& GetRotInv() const { return rotInv; }

protected:
    // Whether the placement has no rotation (rotInv is exactly the unit
    // matrix): then along a lattice row only one coordinate of the own frame
    // changes, and it changes monotonically. (With any rotation, each own
    // coordinate is still monotone along a row: only one term of each sum
    // changes.)
    bool WithoutRotation() const;
    // Clips the own-frame box [lo, hi] to the side of the cutting plane
    // that is kept, when the plane is normal to an own axis (otherwise the
    // box stays); false when nothing of the box is kept.
    bool ClipByCut(Vect3<double>& lo, Vect3<double>& hi) const;
    // TransformBackward of the points (x, y, z) of one row, z the only
    // coordinate that changes: the lattice vector's components turned onto
    // the own axes (w), then rotInv w - shiftA, with the products of the
    // components that stay computed once. At(z) does the arithmetic of
    // TransformBackward in its order, so it gives the same bits.
    struct OwnRowMap {
        double first[3], last[3]; // per own axis i: ((first + column w) + last) - shiftA
        double column[3];         // rotInv's column of the own axis m that changes
        double shiftA[3];
        double sign, offset; // w = sign (z - offset)
        Vect3<double> At(int z) const
        {
            const double w = sign * (static_cast<double>(z) - offset);
            Vect3<double> q;
            for (size_t i = 0; i < 3; ++i) q.data[i] = ((first[i] + column[i] * w) + last[i]) - shiftA[i];
            return q;
        }
        // From the own-frame vector w of the row's point (x, y, 0) (its
        // component m is not read) and the own axis m that carries the
        // row's z.
        void Set(const Matc3<double>& inverse, const Vect3<double>& w, size_t m, double s, double off,
                 const Vect3<double>& a);
    };
    // The map of the row (x, y); false when the placement is not the one
    // of this class' TransformBackward (the default answers for
    // FigureMovable's; a class that overrides TransformBackward overrides
    // this too, or answers false).
    virtual bool OwnRow(int x, int y, OwnRowMap& m) const;
    // The row (x, y, z) in the own frame: q(z) = origin + (z - z0) * step,
    // z0 being the row's first point.
    void RowLine(int x, int y, int z0, Vect3<double>& origin, Vect3<double>& step) const;
    // Narrows [z0, z1] to the real interval [t0, t1] of z - z0 (from the
    // first point), widened for the rounding of the placement (and, under
    // the truncated rule, by a lattice unit).
    bool NarrowRow(double t0, double t1, int& z0, int& z1) const;
    // The row (x, y, z) against the quadric sum over the first N own axes of
    // (q_i / (k a_i))^2 <= 1: qa t^2 + qb t + qc <= 0 in t = z - z0, with
    // the row's line. k widens the semiaxes a for the site rule: a truncated
    // point t with |t/a| <= 1 has |q/a| <= 1 + |1/a|; a centre is asked as
    // it is (a little room where a row grazes the surface). False when a
    // coefficient is not finite.
    // (In the header, so that the row spans unroll it for their N.)
    template <size_t N>
    bool QuadricRow(int x, int y, int z0, const double (&a)[N], Vect3<double>& origin, Vect3<double>& step, double& qa,
                    double& qb, double& qc) const
    {
        double inverse = 0;
        for (size_t i = 0; i < N; ++i) inverse += 1 / (a[i] * a[i]);
        const double k = siteRule == SitesCentre ? 1.0 + 1e-9 : 1.0 + std::sqrt(inverse);
        RowLine(x, y, z0, origin, step);
        qa = 0;
        qb = 0;
        qc = -1;
        for (size_t i = 0; i < N; ++i) {
            const double b = k * a[i], o = origin[i] / b, s = step[i] / b;
            qa += s * s;
            qb += 2 * o * s;
            qc += o * o;
        }
        return std::isfinite(qa) && std::isfinite(qb) && std::isfinite(qc);
    }
    // Widens an own-frame box [lo, hi] of the shape test's points to one of
    // the own-frame points whose sites it can accept under the site rule.
    void WidenForRule(Vect3<double>& lo, Vect3<double>& hi) const;

    Vect3<double> shiftA;
    Vect3<double> shiftB;
    Matc3<double> rot;
    Matc3<double> rotInv;
};

#endif
