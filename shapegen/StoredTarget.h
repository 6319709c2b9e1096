#ifndef SHAPEGEN_STOREDTARGET_H
#define SHAPEGEN_STOREDTARGET_H

#include <cstdio>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "General/Vect6.h"
#include "shapegen/AbstractTarget.h"
#include "shapegen/Dipole.h"

class VisualFile;

// A target whose dipoles are given rather than constructed: a shape file
// read back, or the lattice of a voxelized graphics model. The dipoles stay
// where they are: PostBuild completes the target around them, with a box
// that spans the dipoles and the cell (1, 1, 1) (so a completed target read
// back gets its box again, unless it was extended by empty cells at its
// upper end), each extent rounded up to a transform size, and the occupancy
// map relative to the box's lower corner. Saving and the VTK export work as
// for a constructed target.
//
// Calling order: FromFile, FromVisualFile or FromDipoles, Build (does
// nothing: true when dipoles were taken), PostBuild, then Save or SaveVtr.
class StoredTarget : public AbstractTarget {
public:
    StoredTarget();

    // Reads the shape file fileName as the FromFile figure reads it: the
    // points, composition triples and the four lattice vectors (angle
    // indices are not read back: the dipoles get -1); the receipt is the
    // file name, the site rule the one the file's heading line names. False
    // with a message when the file cannot be opened or its dipoles do not
    // fit a target.
    bool FromFile(const char* fileName);
    bool FromFile(const std::string& fileName) { return FromFile(fileName.c_str()); }
    // A stored target is not made from text: false with a message, the
    // target left as it was.
    bool FromString(const std::string& s) override;
    // Takes the lattice points of a model (prepared here when needed), each
    // with composition (1, 1, 1) and angle index -1, and the unit lattice.
    // False with a message when the model gives no lattice.
    bool FromVisualFile(VisualFile& model);
    // Takes the given dipoles (any order; kept in point order), the lattice
    // vectors and the orientation table of a disoriented target (empty for
    // none: every angle index must then be -1 or more, else below the
    // table's size). False with a message when two dipoles share a point, a
    // composition index is 0, an angle index is out of range or the
    // dipoles do not fit a target.
    bool FromDipoles(std::vector<DipoleIndexed> dipoles, const Vect3<double>& a1, const Vect3<double>& a2,
                     const Vect3<double>& dx, const Vect3<double>& x0,
                     std::vector<Vect3<double>> orientations = std::vector<Vect3<double>>());

    bool Build() override { return taken; }
    void PostBuild() override;
    void SayHello(FILE* f) override;

private:
    // Whether the box of the dipoles (with the cell (1, 1, 1)) fits a target.
    bool BoxFits() const;
    // Box of the dipoles widened to hold the cell (1, 1, 1).
    Vect6<int> StoredBox() const;

    bool taken;
    std::vector<Vect3<double>> orientations; // of FromDipoles: the table PostBuild keeps
};

#endif
