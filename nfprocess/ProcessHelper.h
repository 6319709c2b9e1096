#ifndef NFPROCESS_PROCESSHELPER_H
#define NFPROCESS_PROCESSHELPER_H

#include <vector>

#include "nfprocess/Linia.h"
#include "nfprocess/NearField.h"

// Loads a stored near-field result, derives the field intensity and the
// Poynting vector from it, and exports them: the whole box as VTK files, or
// the values along a track as a text table.
//
// Calling order: Load, then PrepareNormsAndPointing once, then the getters,
// SanityCheck and the exports. Lengths are in the file's physical units.
class ProcessHelper {
public:
    ProcessHelper();
    virtual ~ProcessHelper();
    ProcessHelper(const ProcessHelper&) = delete;
    ProcessHelper& operator=(const ProcessHelper&) = delete;

    // Reads a near-field file (NearField::Read); false, with the reason on
    // standard error, for a missing, foreign, truncated or inconsistent file.
    bool Load(const char* name);
    // The start of a near-field program: Load, or "Error opening binaryFile
    // in <program>::Load" on standard error and false; then the file's
    // version on standard output and PrepareNormsAndPointing; false, after
    // "ProcessHelper::PrepareNormsAndPointing. The near field of <name> gives
    // values that are not finite.", when a derived value overflows.
    bool LoadFor(const char* program, const char* name);
    // Whether the incident wave's norm is positive and finite and every
    // derived value is finite (after PrepareNormsAndPointing).
    bool DerivedFinite() const;

    // Derives, for every cell, |E|^2 relative to |E_inc|^2 and the
    // time-averaged Poynting vector relative to the incident wave's, and the
    // incident wave's 8 pi |<S>| (in units of the speed of light).
    void PrepareNormsAndPointing();

    double GetSnorm() const { return snorm; }
    double GetSumerr2() const { return field.sumerr2; }
    double GetAeff() const { return field.aeff; }
    unsigned GetNat0() const { return field.nat0; }
    double GetDphys() const { return field.dphys; }
    double GetWave() const { return field.wave; }
    double GetNambient() const { return field.nambient; }
    const NearField& GetField() const { return field; }

    // The number of occupied cells; equals GetNat0() for consistent data.
    unsigned SanityCheck() const;

    // Writes "<name>_1.vtr" and the collection "<name>.pvd" over the cell
    // centres: ivtr 1 the scalar "E2" (|E|^2/|E_inc|^2), 2 the vectors
    // "E_re" and "E_im" (the complex field E), 3 the vector "S" (the
    // normalized Poynting vector). False when ivtr is not 1..3, nothing is
    // loaded, or a file could not be written whole.
    bool PrepareVTKFile(const char* name, int ivtr) const;

    // True when the track has at least one point and both ends lie in the
    // computational volume (the box spanned by the cell centres).
    bool IsLiniaOk(const Linia& track) const;

    // Writes the table of position, |E|^2/|E_inc|^2, E and the normalized
    // Poynting vector at the track's nab points (trilinear interpolation
    // between cell centres). False, with a line on standard error, when the
    // file cannot be written or the track is not usable.
    bool WriteLiniaData(const char* name, const Linia& track) const;

    // Reports the computational volume on standard error.
    void OutMinMax() const;

private:
    // The lower and upper cell-centre coordinate along axis a.
    double Low(int a) const;
    double High(int a) const;
    // Interpolates E (three complex values) and S (three doubles) at r.
    void Interpolate(const double* r, Complex* eOut, double* sOut) const;

    NearField field;
    bool loaded;
    double snorm;              // 8 pi |<S_inc>| / c
    std::vector<double> norm2; // |E|^2 / |E_inc|^2, one per cell
    std::vector<double> s;     // normalized Poynting vector, three per cell
};

#endif
