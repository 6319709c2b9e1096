#ifndef SHAPEGEN_TARGETS_ENVELOPE_H
#define SHAPEGEN_TARGETS_ENVELOPE_H

#include <cstddef>
#include <vector>

#include "General/Matc4.h"
#include "General/Vect3.h"
#include "General/Vect4.h"
#include "shapegen/Figures/FigureFiled.h"

// Envelope(Thickness,file): a skin of balls of radius Thickness (lattice
// units) along a surface of bicubic Bezier patches read from a text file.
// The file lists the control nodes, one a line as three numbers separated by
// blanks, then a line starting with an asterisk, then the patches, one a line
// as sixteen node numbers, row by row:
//     0 0 0
//     3.3333 0 0
//     ...
//     *
//     1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
// Node numbers count from 1, unless some patch holds a 0: then they count
// from 0. Later lines starting with an asterisk and blank lines are skipped;
// lines hold at most 1023 characters.
//
// Refused with a message, without stopping the reading: a line longer than
// 1023 characters, a node line with fewer than three numbers (its node
// number stays taken, so the later nodes keep theirs, and a patch that names
// it is refused), a patch line with fewer than sixteen numbers, a patch
// that names a node outside the node list, and a patch whose size is above
// MaxPatchSize. An envelope without patches (also
// when the file cannot be opened) builds nothing.
//
// Each patch is sampled at the steps 1/size of its two parameters, size being
// the span of its nodes' coordinates (GetPatchSize), so about one surface
// point per lattice unit; every surface point strictly inside the
// construction limits gets a ball. The lattice vectors stay the defaults.
class Envelope : public FigureFiled {
    FIGURE_REGISTRATION_OPEN(Envelope, ParamNumber)
public:
    enum { Thickness, ParamNumber };

    // Longest line of an envelope file, line end not counted.
    static constexpr size_t MaxLineLength = 1023;
    // Largest size (GetPatchSize) of a patch: a patch costs (size + 1)^2
    // surface samples, so this keeps one patch within seconds.
    static constexpr double MaxPatchSize = 1024;

    Envelope();
    ~Envelope() override;

    // Reads fileName as above; nodes, rects and neigh are replaced. False,
    // after a message, when the file cannot be opened, a line was refused or
    // no patch is left; the patches that were read soundly stay.
    bool Load() override;
    // Paints the skin; nothing when there is no patch.
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the patches' nodes (a patch lies in their convex hull),
    // widened by the thickness.
    LatticeBounds OwnBounds() const override;

    // For every patch, the patch that shares each of its boundary edges
    // (0: corners (0,0)-(0,3), 1: (0,3)-(3,3), 2: (3,3)-(3,0), 3: (3,0)-(0,0)),
    // -1 for none. Edges are matched by their two corner numbers.
    void PrepareNeighbours();
    // The largest minus the smallest of all coordinates of the sixteen nodes
    // of patch np (which must exist).
    double GetPatchSize(size_t np) const;

    const std::vector<Vect3<double>>& GetNodes() const { return nodes; }
    const std::vector<Matc4<int>>& GetRects() const { return rects; }
    const std::vector<Vect4<int>>& GetNeigh() const { return neigh; }

protected:
    std::vector<Vect3<double>> nodes;
    // Patches: 0-based indices into nodes, row by row.
    std::vector<Matc4<int>> rects;
    std::vector<Vect4<int>> neigh;
};

#endif
