#ifndef SHAPEGEN_CORETARGET_H
#define SHAPEGEN_CORETARGET_H

#include <cstdint>

#include "General/Vect3.h"

// The lattice description and the counts of a target, as a solver reads
// them. A plain record; its binary form (Write, Read) is 114 bytes in the
// machine's byte order, in this field order except that the counts come
// first: nat, nat0 (4 bytes each), nx, ny, nz, ncomp_need, ncomp (2 bytes
// each), then dx, x0, a1, a2 (three doubles each). No padding.
class CoreTarget {
public:
    Vect3<double> dx;  // lattice spacings (d_x, d_y, d_z)/d
    Vect3<double> x0;  // lattice offset of the lattice point 0 0 0, in units of d
    Vect3<double> a1;  // first target vector
    Vect3<double> a2;  // second target vector
    uint32_t nat = 0;  // cells of the lattice box: nx * ny * nz
    uint32_t nat0 = 0; // occupied cells (dipoles)
    uint16_t nx = 0, ny = 0, nz = 0;
    uint16_t ncomp_need = 0; // distinct composition indices the target uses
    uint16_t ncomp = 0;      // compositions the consumer provides; set by the consumer

    static const size_t recordSize = 114;

    CoreTarget() { InitVectors(); }

    // The seven counts become 0.
    void Init();
    // dx = (1, 1, 1), x0 = (0, 0, 0), a1 = (1, 0, 0), a2 = (0, 1, 0).
    void InitVectors();
    void LoadVectors(const Vect3<double>& va1, const Vect3<double>& va2, const Vect3<double>& vdx,
                     const Vect3<double>& vx0);

    // Writes (reads) the 114-byte record on an open descriptor with the
    // unbuffered descriptor calls; true when the whole record was
    // transferred. A failed Read leaves the record unchanged.
    bool Write(int fd) const;
    bool Read(int fd);
};

#endif
