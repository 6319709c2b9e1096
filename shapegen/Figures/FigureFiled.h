#ifndef SHAPEGEN_FIGURES_FIGUREFILED_H
#define SHAPEGEN_FIGURES_FIGUREFILED_H

#include <string>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureAbsolute.h"

// An absolute figure whose data come from a file named by its alphanumeric
// parameter; the file may also give the lattice vectors of the target
// (a1, a2, dx, x0), which the construction takes over.
class FigureFiled : public FigureAbsolute {
public:
    FigureFiled();
    ~FigureFiled() override;

    // Reads fileName; false after a message of its own when it cannot.
    virtual bool Load() = 0;
    // Takes name as the file name (at most 255 characters, trimmed) and
    // reads it: the result of Load, or false with a message for a name that
    // is too long.
    bool LoadFile(const char* name);

    // FigureAbsolute::Init; a1 = (1, 0, 0), a2 = (0, 1, 0), dx = (1, 1, 1),
    // x0 = (0, 0, 0).
    void Init() override;
    // The text (at most 255 characters, trimmed) becomes fileName and Load
    // is called; true whatever Load returns. False with a message for a
    // name that is too long.
    bool ProcessAlphaParam(const char* token) override;

    // The lattice vectors the file gave (or the defaults).
    bool LatticeVectors(Vect3<double>& va1, Vect3<double>& va2, Vect3<double>& vdx, Vect3<double>& vx0) const override
    {
        va1 = a1;
        va2 = a2;
        vdx = dx;
        vx0 = x0;
        return true;
    }

    const std::string& GetFileName() const { return fileName; }
    // Whether the last Load read the file; when not, why (a sentence
    // without a line end: the figure's own first line about it, or what
    // Load said in loadFailure), for a check that refuses the string.
    bool Loaded() const { return loaded; }
    const std::string& LoadFailure() const { return loadFailure; }
    Vect3<double>& A1() { return a1; }
    Vect3<double>& A2() { return a2; }
    Vect3<double>& Dx() { return dx; }
    Vect3<double>& X0() { return x0; }

protected:
    // Load, noting whether it read the file and why not.
    bool LoadNoted();

    std::string fileName;
    bool loaded = true;
    std::string loadFailure; // set by Load where it knows better than its messages
    Vect3<double> a1;
    Vect3<double> a2;
    Vect3<double> dx;
    Vect3<double> x0;
};

#endif
