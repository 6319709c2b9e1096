#ifndef SHAPEGEN_TARGETHDF5_H
#define SHAPEGEN_TARGETHDF5_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Dipole.h"

struct TargetMeasures;

// Targets as HDF5 files (the serial library). The schema (docs/formats.md):
//
//   /points        int32 N x 3   the lattice points, in the shape file's order
//   /compositions  uint8 N x 3   the composition indices (x, y, z), from 1
//   /orientation   int16 N       the angle index of each dipole, -1 for none
//   /angles        float64 K x 3 the orientation table (only when K > 0)
//
// datasets chunked and compressed (gzip level 1), and attributes on the
// root group: the lattice (a1, a2, dx, x0: float64[3]), the dipoles' box
// (min, max: int32[3]), the transform box (fft_box: int32[3], when the
// target was completed in memory), ncomp, anisotropy, construction (the
// string), sampling_rule, software_version, dipole_size (when given), and
// the derived numbers of the info operation when they were measured
// (volume, radius_of_gyration, principal_moments, principal_axes (3 x 3),
// projected_area_axes, projected_area_mean, projected_area_quadrature,
// exposed_face_area, surface_area, equivalent_radius, composition_indices
// and composition_dipoles, and info_json: the whole report as JSON).
//
// Files are written under a temporary name and put in place whole, or not
// at all. Errors: false with a message.

// What a file holds besides the dipoles.
struct Hdf5Lattice {
    Vect3<double> a1, a2, dx, x0;
    Vect3<int> lo, hi;          // the dipoles' box (hi < lo when there are none)
    Vect3<int> fftBox{0, 0, 0}; // 0: not known (streamed)
    int ncomp = 0;
    std::string anisotropy, construction, samplingRule;
    double dipoleSize = 0.0; // 0: none given
    std::vector<Vect3<double>> angles;
};

// The lattice of a completed target, as SaveHdf5 writes it.
Hdf5Lattice LatticeOf(const AbstractTarget& target, double dipoleSize);

// The HDF5 file of a streamed build (ConstructTarget::StreamCompleted):
// the dipoles slab by slab, without the derived numbers (they need the
// whole target) and without fft_box.
std::unique_ptr<ConstructTarget::StreamSink> Hdf5FileSink(const std::string& fileName, double dipoleSize = 0.0);

// A completed target with its derived numbers (measured here).
bool SaveHdf5(const AbstractTarget& target, const std::string& fileName, double dipoleSize = 0.0);

// The same file written slab by slab (the dipoles' count known in advance).
class TargetHdf5Writer {
public:
    TargetHdf5Writer();
    ~TargetHdf5Writer();
    TargetHdf5Writer(const TargetHdf5Writer&) = delete;
    TargetHdf5Writer& operator=(const TargetHdf5Writer&) = delete;

    bool Open(const std::string& fileName, size_t count, const Hdf5Lattice& lattice);
    // The next dipoles, in order; false once count would be exceeded.
    bool Add(const DipoleIndexed* dipoles, size_t n);
    // measures: the derived numbers to attach (null: none). False, and no
    // file, unless exactly count dipoles were added.
    bool Close(const TargetMeasures* measures = nullptr);
    void Abandon();

private:
    bool Fail(const std::string& what);
    std::string name, temporary;
    long long file = -1;
    long long datasets[3] = {-1, -1, -1};
    size_t count = 0, written = 0;
    Hdf5Lattice lattice;
    std::vector<int> points;
    std::vector<unsigned char> compositions;
    std::vector<short> orientation;
};

// A file read back: every field, checked (points within the lattice's
// 16-bit range, compositions from 1, angle indices -1 or within the table).
struct Hdf5Target {
    std::vector<DipoleIndexed> dipoles;
    Hdf5Lattice lattice;
};
bool LoadHdf5(const std::string& fileName, Hdf5Target& out);

// Whether the file begins with the HDF5 signature.
bool IsHdf5File(const std::string& fileName);

#endif
