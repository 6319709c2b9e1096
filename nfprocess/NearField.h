#ifndef NFPROCESS_NEARFIELD_H
#define NFPROCESS_NEARFIELD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "General/Complex.h"

// A solver's near-field result on the cells of its rectangular lattice box,
// and its binary file (docs/nearfield.md describes the layout). All numbers
// are little-endian; lengths are in physical units, the field in the units of
// the incident amplitude.
//
// Cell (i, j, k), counted from 0, has its centre at ((x0[0] + i) dphys,
// (x0[1] + j) dphys, (x0[2] + k) dphys); cells are stored with i fastest,
// then j, then k.
struct NearField {
    static const char magic[8];                // "DDNFIELD"
    static const std::uint32_t version = 1;    // format version written and read
    static const std::size_t headerSize = 164; // bytes before the first cell
    static const std::size_t cellSize = 97;    // occupancy byte and twelve doubles
    static const int maxExtent = 4096;         // largest box extent along one axis

    int nx = 0, ny = 0, nz = 0; // box extents (cells), each 1..maxExtent
    unsigned nat0 = 0;          // physical dipoles of the target
    double aeff = 0;            // volume-equivalent radius
    double dphys = 0;           // interdipole separation d
    double wave = 0;            // wavelength in vacuo
    double nambient = 1;        // refractive index of the ambient medium
    double sumerr2 = 0;         // |P/alpha - E|^2 / |E_inc|^2 over the target
    double x0[3] = {0, 0, 0};   // lattice position of cell (0, 0, 0), in units of d
    double k[3] = {0, 0, 0};    // incident wave vector in the medium (1/length)
    Complex e0[3];              // incident amplitude at the origin

    std::vector<unsigned char> occ; // 1 where a dipole sits, else 0 (one per cell)
    std::vector<Complex> e;         // total field E, three per cell (x, y, z)
    std::vector<Complex> p;         // dipole moment P, three per cell

    // Sets the extents and makes every cell empty with zero fields; false
    // (nothing changed) for an extent outside 1..maxExtent.
    bool Resize(int nxNew, int nyNew, int nzNew);
    std::size_t Cells() const { return static_cast<std::size_t>(nx) * ny * nz; }
    std::size_t Cell(int i, int j, int kk) const
    {
        return static_cast<std::size_t>(i) + nx * (j + static_cast<std::size_t>(ny) * kk);
    }

    // Writes the file; false with a line on standard error when it cannot
    // be created or written, or when the cell vectors do not match the box.
    bool Write(const char* name) const;

    // Reads a file. False with a line on standard error for a file that is
    // missing, of another format or version, truncated or inconsistent (see
    // docs/nearfield.md); the object is then left empty.
    bool Read(const char* name);
};

#endif
