#ifndef SHAPEGEN_ABSTRACTTARGET_H
#define SHAPEGEN_ABSTRACTTARGET_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "General/Complex.h"
#include "General/TextBuffer.h"
#include "General/Vect3.h"
#include "General/Vect6.h"
#include "shapegen/CoreTarget.h"
#include "shapegen/Dipole.h"
#include "shapegen/IsotropicFlag.h"
#include "shapegen/PeriodicBoundaryFlag.h"
#include "shapegen/SiteRule.h"

class TargetManager;

// The dipole target: a sorted list of dipoles on an integer lattice, the
// lattice description written into every shape file, the lattice box that
// holds the dipoles with its occupancy map, and the periodicity and
// anisotropy flags a solver reads. A derived class produces the dipoles
// (FromString, Build) and completes the target (PostBuild): ConstructTarget
// from a construction string, StoredTarget from a shape file, a model or
// given dipoles.
//
// Dipole positions (i, absIndex, index) are positions in the dipole list;
// a position out of range raises std::out_of_range and changes nothing.
// Vector arrays passed by a solver hold three Complex values per entry and
// are not checked: their sizes follow from nat and nat0 as stated below.
class AbstractTarget {
public:
    explicit AbstractTarget(TargetManager* man);
    virtual ~AbstractTarget();
    AbstractTarget(const AbstractTarget&) = delete;
    AbstractTarget& operator=(const AbstractTarget&) = delete;

    virtual bool FromString(const std::string& s) = 0;
    virtual bool Build() = 0;
    virtual void PostBuild() = 0;
    virtual void SayHello(FILE* f) = 0;

    // Members.
    CoreTarget& Core() { return core; }
    Vect3<double>& Dx() { return core.dx; }
    Vect3<double>& X0() { return core.x0; }
    Vect3<double>& A1() { return core.a1; }
    Vect3<double>& A2() { return core.a2; }
    uint32_t& Nat() { return core.nat; }
    uint32_t& Nat0() { return core.nat0; }
    uint16_t& Nx() { return core.nx; }
    uint16_t& Ny() { return core.ny; }
    uint16_t& Nz() { return core.nz; }
    uint16_t& NcompNeed() { return core.ncomp_need; }
    uint16_t& Ncomp() { return core.ncomp; }
    // The occupancy map: nat bytes, 1 for an occupied cell, in the order of
    // the relative linear address (z fastest). Owned by the target.
    unsigned char*& Iocc() { return iocc; }
    unsigned char& Iocc(size_t i) { return iocc[i]; }
    double& Pyd() { return pyd; }
    double& Pzd() { return pzd; }
    IsotropicFlag& Ianiso() { return ianiso; }
    PeriodicBoundaryFlag& Jpbc() { return jpbc; }
    std::string& Headings() { return headings; }
    std::string& Receipt() { return receipt; }
    std::vector<Vect3<double>>& Angles() { return angles; }
    // The dipoles, in ascending point order.
    const std::vector<DipoleIndexed>& Dipoles() const { return target; }
    // The rule by which the dipoles' sites were chosen (SiteRule.h), and
    // whether it is known: always for a constructed target; for a stored
    // one, when its file's heading line names it.
    SiteRule GetSiteRule() const { return siteRule; }
    bool SiteRuleKnown() const { return siteRuleKnown; }

    // Dipoles.
    // Position of the dipole at p in the sorted list, or the number of
    // dipoles when there is none.
    size_t GetDipoleIndex(const Vect3<short int>& p) const;
    size_t GetDipoleIndex(short int x, short int y, short int z) const;
    void SetIcomp(size_t i, const Vect3<unsigned char>& m);
    void SetIcomp(size_t i, unsigned char mx, unsigned char my, unsigned char mz);
    Vect3<unsigned char> GetIcomp(size_t i) const;
    // Coordinates are truncated toward zero.
    void SetIxyz(size_t i, double x, double y, double z);
    Vect3<short int> GetIxyz(size_t i) const;
    short int GetAngleIndex(size_t i) const;
    // Entry k of the orientation table (k is an angle index).
    const Vect3<double>& GetAngles(size_t k) const;

    // Box and arrays. Boxes as Vect6 are interleaved: x min, x max, y min,
    // y max, z min, z max.
    void SetMinmax(const Vect6<int>& v);
    // The box of the dipoles; (ihuge_, -ihuge_, ...) when there are none.
    Vect6<int> IxyzMinmax() const;
    // Fixes the box extents, each rounded up to a size the transform engines
    // accept (the box grows at its upper end), and a zeroed occupancy map.
    // Nothing happens when the extents are already the requested ones.
    void AllocateArrays(int sizeX, int sizeY, int sizeZ);
    void AllocateArrays();
    // n placeholders at (1, 1, 1), material (1, 1, 1), angle index -1, to be
    // set one by one with SetIxyz and SetIcomp, in ascending point order.
    void AllocateDipoles(size_t n);

    // Shape file and binary dumps.
    // Writes the shape file; false with a message on standard error when the
    // file cannot be opened or is not written whole.
    bool Save(const char* fileName) const;
    // The parts of the shape file, for writers that produce it piecewise:
    // the seven header lines for count dipoles, and the lines of count
    // dipoles numbered from first (Spill after each; false once the
    // buffer's output has failed).
    void WriteShapeHeader(TextBuffer& out, size_t count) const;
    static bool WriteShapeLines(TextBuffer& out, size_t first, const DipoleIndexed* dipoles, size_t count);
    // Raw dumps on an open descriptor, which stays open: the composition
    // triple of each dipole (3 bytes), its point (three signed 16-bit
    // values), each orientation (three doubles), and the composition triple
    // of every cell of the box in relative-linear-address order (0 0 0 for a
    // cell without dipole; the dipoles must have been shifted to their cells).
    void SaveIcomp(int fd) const;
    void SaveIxyz(int fd) const;
    void SaveAngles(int fd) const;
    void SaveUnreducedIcomp(int fd) const;
    // Writes the first composition index of every dipole on a grid padded by
    // 5 lattice units (series <name>, files <name>_1.vtr and <name>.pvd) and
    // the two target vectors (series <name>.Axes). False when a file could
    // not be created or written whole.
    bool SaveVtr(const std::string& name);

    // Solver-facing lattice operations. Cells are 1-based (1..nx, 1..ny,
    // 1..nz); the relative linear address of a cell is
    // ((ix - 1) * ny + (iy - 1)) * nz + (iz - 1). A full-box array has nat
    // entries in that order, a reduced one nat0 entries in dipole order.
    // Compacts a full-box array of 3 * nat values to the occupied cells.
    void Reduce(Complex* cxv) const;
    // Expands a reduced array in place (room for 3 * nat values) to the full
    // box; unoccupied cells become zero.
    void Unreduce(Complex* cxv) const;
    // The incident plane wave cxe00 * exp(i k.r), akd the wave vector times d,
    // at every dipole (3 * nat0 values) when every cell is occupied, else at
    // every cell (3 * nat values). cxh00 and cxh are neither read nor written.
    void Evale(const Vect3<Complex>& cxe00, const Vect3<Complex>& cxh00, const Vect3<double>& akd, Complex* cxe,
               Complex* cxh) const;
    // Position of a dipole in units of d: (x0 + point) * dx per component.
    Vect3<double> DipoleVector(int absIndex) const;
    double DipoleScalar(const Vect3<short int>& op, int absIndex) const;
    double DipoleScalar(const Vect3<double>& op, int absIndex) const;
    void PrepareX0();
    // ((ax - mX) * ny + (ay - mY)) * nz + (az - mZ); no range check.
    int GetRelativeLinearAddress(int ax, int ay, int az, int mX, int mY, int mZ) const;
    // The address of a dipole's point: relative to (1, 1, 1) when bIgnoreMins
    // (points shifted to their cells), else relative to the box corner minnJ.
    int GetDipoleRelativeLinearAddress(int index, bool bIgnoreMins) const;
    // Moves the dipoles so that the box corner minnJ becomes (1, 1, 1) and
    // sets x0 to the shift; minnJ and maxxJ keep describing the unshifted
    // box. Call once per built target.
    void ShiftDipolesAndX();

protected:
    AbstractTarget();

    void Init();
    void InitVectors();
    // Rounds n up to an admissible extent, reporting a change; returns the
    // growth.
    int Analyze(int& n);

    CoreTarget core;
    TargetManager* manager; // not owned
    double pyd, pzd;        // periods along y and z; 0 means not periodic
    PeriodicBoundaryFlag jpbc;
    unsigned char* iocc; // owned, nat bytes, from calloc
    IsotropicFlag ianiso;
    std::vector<DipoleIndexed> target; // sorted by point, one dipole per point
    Vect3<double> minnLimits, maxxLimits;
    Vect3<short int> minnJ, maxxJ; // box of the dipoles, both corners inclusive
    std::vector<Vect3<double>> angles;
    std::string headings;
    std::string receipt;
    SiteRule siteRule = SitesTruncated;
    bool siteRuleKnown = false; // the derived class says when it knows the rule
};

#endif
