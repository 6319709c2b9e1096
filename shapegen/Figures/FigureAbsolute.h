#ifndef SHAPEGEN_FIGURES_FIGUREABSOLUTE_H
#define SHAPEGEN_FIGURES_FIGUREABSOLUTE_H

#include <set>
#include <utility>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Dipole.h"
#include "shapegen/Figures/Figure.h"

// A figure that is not an inside test but a set of lattice points, built
// once per target (BuildMe, called by PostInit with the construction limits)
// and then looked up. It is given the lattice point itself and accepts no
// operator.
class FigureAbsolute : public Figure {
public:
    FigureAbsolute();
    ~FigureAbsolute() override;

    // Fills myDipoles with the points the figure covers within the limits.
    virtual void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) = 0;

    // Whether point is in myDipoles.
    bool IsPointInside(const Vect3<double>& point) const override;
    // The lattice point itself is looked up: a point found gives the
    // composition triple of its dipole and, for an aggregate, its angle
    // index; any other point the figure's material and -1.
    bool Sample(const Vect3<short int>& p, SampleValue& value, SampleScratch& scratch) const override;
    // OwnBounds, as PostInit found it: independent of the limits.
    LatticeBounds Bounds() const override;
    // Bounds() within the box of myDipoles.
    LatticeBounds ScanBounds() const override;
    // The box, from the parameters and files alone, that holds every point
    // BuildMe can build under any construction limits; unbounded (the
    // default) when the figure has none (a plane). Asked once, by PostInit
    // after BuildMe.
    virtual LatticeBounds OwnBounds() const;
    // The lattice points within radius of some point of the box [lo, hi]
    // (what balls painted about centres in the box can cover), with room
    // for rounding; empty for a radius that paints nothing (negative or not
    // a number), unbounded when a corner is not finite.
    static LatticeBounds BallsBox(const Vect3<double>& lo, const Vect3<double>& hi, double radius);
    // The composition indices of the dipoles; the material when there are
    // none.
    void CollectMaterials(std::set<unsigned int>& used) const override;
    // Figure::Init.
    void Init() override;
    // Calls BuildMe, then notes the box of the points.
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // For a parse whose limits are chosen afterwards: learns OwnBounds
    // without building a point (the bounds then stand for the box of the
    // points too), so that the limits can be chosen from them; PostInit
    // builds later. A figure whose bounds need preparation of its own (a
    // model scaled, a circle's centre) does it in PrepareBounds.
    void PostInitBounds();
    // Refuses every operator: writes the operator text and a message, null.
    const char* ProcessOperator(const char* text) override;

    const std::set<DipoleIndexed>& GetDipoles() const { return myDipoles; }

    // minn[i] < point[i] < maxx[i] on all three axes.
    static bool IsPointInsideLimits(const Vect3<double>& point, const Vect3<double>& minn, const Vect3<double>& maxx);
    // Paints the lattice points within radius of center (material (1, 1, 1),
    // angle index -1), replacing what was painted there before.
    void Circulate(const Vect3<double>& center, double radius);
    // The same, only for points strictly inside the limits, with the given
    // material triple and angle index.
    void Circulate(const Vect3<double>& center, double radius, const Vect3<double>& minn, const Vect3<double>& maxx,
                   const Vect3<unsigned char>& mat, short int angleIndex);

protected:
    // What OwnBounds needs that the parameters and files do not give
    // directly; called before OwnBounds and before BuildMe, possibly more
    // than once.
    virtual void PrepareBounds() {}
    // The box of myDipoles (empty when there is none).
    LatticeBounds DipolesBox() const;

    std::set<DipoleIndexed> myDipoles;

private:
    LatticeBounds box;    // of myDipoles, once PostInit has built them
    LatticeBounds ownBox; // OwnBounds, once PostInit has built them
    // Lattice box that painting covers: the construction limits (with a
    // margin of one) once PostInit has them, so that a ball reaching far
    // beyond them costs only the points that can ever be asked for.
    int paintLo[3], paintHi[3];
    // While BuildMe runs, balls are painted on a dense canvas over that box
    // (cell -> entry of inks, or -1), and PostInit moves the painted cells
    // into myDipoles at the end: heavily overlapping balls (a thick plane)
    // then cost a store per point instead of a search-tree update.
    bool painting;
    std::vector<int> canvas;
    std::vector<std::pair<Vect3<unsigned char>, short int>> inks;
    bool StartCanvas();
    void FlushCanvas();
    // Balls of the default ink are gathered while painting and painted
    // together, row by row: each ball costs its rows, not its points, so a
    // slab of thick balls (a thick plane or tube) costs the box's rows per
    // ball instead of the box. Painted before any other ink and at the end,
    // so that later balls still replace earlier ones.
    std::vector<std::pair<Vect3<double>, double>> pendingBalls;
    void PaintPendingBalls();

    template <class Accept>
    void Paint(const Vect3<double>& center, double radius, const Vect3<unsigned char>& mat, short int angleIndex,
               Accept accept);
};

#endif
