/*
 * Writes targets to HDF5 files and reads them back. The writer works in the order Open, Add for
 * each block of dipoles, Close: the dipole count is fixed at Open, the blocks fill three parallel
 * datasets, and Close adds the lattice as attributes and renames the temporary file to its final
 * name. SaveHdf5 sends a whole target through it in one block, while the sink feeds it slab by
 * slab during streaming. LoadHdf5 reads the datasets into memory, checks them and only then turns
 * them into dipoles.
 */
#include "shapegen/TargetHdf5.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <hdf5.h>
#include <unistd.h>

#include "General/Messages.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetMeasures.h"

#ifndef DDA_VERSION
// Used when the build defines no version; Close stores it as the software_version attribute.
#define DDA_VERSION "unknown"
#endif

namespace {

// Indexed by the anisotropy value of the target, so the order of the names must follow that
// enumeration.
const char* const anisotropyNames[TargetIsEnd] = {"isotropic", "anisotropic", "disoriented"};

// The library's own error stack is kept quiet while we call it: our
// messages say what failed.
class QuietErrors {
public:
    QuietErrors()
    {
        // The handler in force is remembered so that the destructor can put it back, on every way
        // out of the scope that holds this object.
        H5Eget_auto2(H5E_DEFAULT, &function, &data);
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    }
    ~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, function, data); }
    // A copy would restore the handler a second time, possibly while another object still wants
    // silence.
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    H5E_auto2_t function = nullptr;
    void* data = nullptr;
};

bool Attribute(hid_t at, const char* name, hid_t type, const void* data, int rank, const hsize_t* dims)
{
    // Rank 0 makes a scalar and dims is then not looked at, which is why callers may pass null for
    // it.
    const hid_t space = rank == 0 ? H5Screate(H5S_SCALAR) : H5Screate_simple(rank, dims, nullptr);
    const hid_t a = H5Acreate2(at, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
    const bool ok = a >= 0 && H5Awrite(a, type, data) >= 0;
    if (a >= 0) H5Aclose(a);
    H5Sclose(space);
    return ok;
}

bool Doubles(hid_t at, const char* name, const double* v, hsize_t n)
{
    // A single number is stored as a scalar, more as a one-dimensional array.
    return Attribute(at, name, H5T_NATIVE_DOUBLE, v, n == 1 ? 0 : 1, &n);
}

bool Triple(hid_t at, const char* name, const Vect3<double>& v) { return Doubles(at, name, v.data, 3); }

bool Triple(hid_t at, const char* name, const Vect3<int>& v)
{
    const hsize_t n = 3;
    return Attribute(at, name, H5T_NATIVE_INT, v.data, 1, &n);
}

bool Text(hid_t at, const char* name, const std::string& s)
{
    const hid_t type = H5Tcopy(H5T_C_S1);
    // For a variable-length string the library expects the address of a char pointer, not the
    // characters themselves, hence &p below.
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, H5T_CSET_UTF8);
    const char* p = s.c_str();
    const bool ok = Attribute(at, name, type, &p, 0, nullptr);
    H5Tclose(type);
    return ok;
}

// A dataset of rows x columns, chunked by rows and compressed.
hid_t Dataset(hid_t file, const char* name, hid_t type, hsize_t rows, hsize_t columns)
{
    // One column gives a one-dimensional dataset. WriteRows and ReadRows apply the same rule, so
    // the three have to change together.
    const int rank = columns > 1 ? 2 : 1;
    // HDF5 accepts an unlimited extent only for a chunked dataset. Entries past the rank are
    // ignored.
    const hsize_t dims[2] = {rows, columns}, maxdims[2] = {H5S_UNLIMITED, columns};
    // A chunk holds at most 65536 rows, and at least one because HDF5 refuses a chunk extent of 0,
    // as an empty target would give. 200000 rows of 3 columns take four chunks of 65536 x 3.
    const hsize_t chunk[2] = {std::max<hsize_t>(1, std::min<hsize_t>(rows, 65536)), columns};
    const hid_t space = H5Screate_simple(rank, dims, maxdims);
    const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(properties, rank, chunk);
    // Level 1 is the fastest deflate setting.
    H5Pset_deflate(properties, 1);
    const hid_t d = H5Dcreate2(file, name, type, space, H5P_DEFAULT, properties, H5P_DEFAULT);
    H5Pclose(properties);
    H5Sclose(space);
    return d;
}

bool WriteRows(hid_t d, hid_t type, const void* data, hsize_t first, hsize_t rows, hsize_t columns)
{
    // An empty block counts as written; its data pointer may be null and is never passed on.
    if (rows == 0) return true;
    const int rank = columns > 1 ? 2 : 1;
    // The selection is counted in rows of the dataset: first = 5000 and rows = 200 fill rows 5000
    // to 5199, while the memory side covers just the 200 rows handed in.
    const hsize_t start[2] = {first, 0}, size[2] = {rows, columns};
    const hid_t space = H5Dget_space(d);
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, size, nullptr);
    const hid_t memory = H5Screate_simple(rank, size, nullptr);
    const bool ok = H5Dwrite(d, type, memory, space, H5P_DEFAULT, data) >= 0;
    H5Sclose(memory);
    H5Sclose(space);
    return ok;
}

bool Measures(hid_t at, const TargetMeasures& m)
{
    bool ok = Doubles(at, "volume", &m.volume, 1) && Doubles(at, "radius_of_gyration", &m.gyration, 1) &&
              Triple(at, "principal_moments", m.moments) && Triple(at, "projected_area_axes", m.axisShadows) &&
              Doubles(at, "exposed_face_area", &m.exposedArea, 1) && Doubles(at, "surface_area", &m.smoothArea, 1) &&
              Doubles(at, "equivalent_radius", &m.info.radius, 1) && Text(at, "info_json", InfoJson(m));
    // The axes are copied into one block row by row, as HDF5 lays out a 3 x 3 array: component 2
    // of axis 1 lands at axes[5].
    double axes[9];
    for (size_t i = 0; i < 3; ++i)
        for (size_t k = 0; k < 3; ++k) axes[3 * i + k] = m.axes[i][k];
    const hsize_t dims[2] = {3, 3};
    ok = ok && Attribute(at, "principal_axes", H5T_NATIVE_DOUBLE, axes, 2, dims);
    // Without computed shadows both attributes are left out, so a reader can tell that there is no
    // mean from a mean of 0.
    if (m.hasShadows)
        ok = ok && Doubles(at, "projected_area_mean", &m.meanShadow, 1) &&
             Text(at, "projected_area_quadrature", ShadowQuadrature);
    // The composition map becomes two parallel arrays; entry i of the counts belongs to entry i of
    // the indices.
    std::vector<unsigned int> indices;
    std::vector<unsigned long long> counts;
    for (const auto& c : m.info.compositions) {
        indices.push_back(c.first);
        counts.push_back(c.second);
    }
    const hsize_t n = indices.size();
    // With no compositions neither array is written.
    if (n > 0)
        ok = ok && Attribute(at, "composition_indices", H5T_NATIVE_UINT, indices.data(), 1, &n) &&
             Attribute(at, "composition_dipoles", H5T_NATIVE_ULLONG, counts.data(), 1, &n);
    return ok;
}

} // namespace

Hdf5Lattice LatticeOf(const AbstractTarget& target, double dipoleSize)
{
    AbstractTarget& t = const_cast<AbstractTarget&>(target); // the accessors are not const
    Hdf5Lattice l;
    l.a1 = t.A1();
    l.a2 = t.A2();
    l.dx = t.Dx();
    l.x0 = t.X0();
    // A lower corner above the upper one marks a target without dipoles; the loop below leaves it
    // so when there are none.
    l.lo.Set(0, 0, 0);
    l.hi.Set(-1, -1, -1);
    const std::vector<DipoleIndexed>& d = target.Dipoles();
    for (size_t i = 0; i < d.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            // The first dipole replaces both starting corners, otherwise the 0 and -1 set above
            // would leak into the box.
            if (i == 0 || d[i][k] < l.lo[k]) l.lo.data[k] = d[i][k];
            if (i == 0 || d[i][k] > l.hi[k]) l.hi.data[k] = d[i][k];
        }
    l.fftBox.Set(t.Nx(), t.Ny(), t.Nz());
    l.ncomp = t.NcompNeed();
    // A value beyond the names gives an empty text instead of reading past the table.
    l.anisotropy = t.Ianiso() < TargetIsEnd ? anisotropyNames[t.Ianiso()] : "";
    l.construction = t.Receipt();
    l.samplingRule = SiteRuleName(target.GetSiteRule());
    l.dipoleSize = dipoleSize;
    l.angles = t.Angles();
    return l;
}

TargetHdf5Writer::TargetHdf5Writer() {}

// Removes the temporary file when a writer goes out of scope unfinished. After a successful Close
// there is no open file left and this does nothing.
TargetHdf5Writer::~TargetHdf5Writer() { Abandon(); }

// May be called at any time and repeatedly, because each handle is set to -1 once closed. The
// datasets go before the file, as HDF5 keeps a file open while objects in it are.
void TargetHdf5Writer::Abandon()
{
    for (long long& d : datasets) {
        if (d >= 0) H5Dclose(d);
        d = -1;
    }
    if (file >= 0) {
        H5Fclose(file);
        file = -1;
        ::unlink(temporary.c_str());
    }
}

// Returns false in every case so that callers can report, clean up and leave in one statement.
// Abandon also resets the file handle, so later calls of Add and Close return false at once.
bool TargetHdf5Writer::Fail(const std::string& what)
{
    Message("Cannot write file %s: %s.\n", name.c_str(), what.c_str());
    Abandon();
    return false;
}

bool TargetHdf5Writer::Open(const std::string& fileName, size_t n, const Hdf5Lattice& l)
{
    // Drops what an earlier, unfinished use of this writer left behind, while name and temporary
    // still refer to it.
    Abandon();
    QuietErrors quiet;
    name = fileName;
    count = n;
    written = 0;
    lattice = l;
    // Lying beside the final file, the temporary one can be renamed without copying, and an
    // existing file of that name stays untouched until Close.
    temporary = name + ".partial";
    file = H5Fcreate(temporary.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (file < 0) return Fail("the HDF5 library cannot create it");
    // The stored types have a fixed size and byte order; the library converts from the native
    // types that Add passes.
    datasets[0] = Dataset(file, "points", H5T_STD_I32LE, count, 3);
    datasets[1] = Dataset(file, "compositions", H5T_STD_U8LE, count, 3);
    datasets[2] = Dataset(file, "orientation", H5T_STD_I16LE, count, 1);
    if (datasets[0] < 0 || datasets[1] < 0 || datasets[2] < 0) return Fail("the HDF5 library cannot make its datasets");
    return true;
}

bool TargetHdf5Writer::Add(const DipoleIndexed* d, size_t n)
{
    if (file < 0) return false;
    // The datasets were created with exactly count rows, so a block running past them is refused
    // before anything is written.
    if (written + n > count) return Fail("more dipoles than counted");
    QuietErrors quiet;
    // The buffers are members, so their memory is reused from one slab to the next.
    points.resize(3 * n);
    compositions.resize(3 * n);
    orientation.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Three values per dipole, one dipole after another: dipole 2 fills points[6] to
        // points[8].
        for (size_t k = 0; k < 3; ++k) points[3 * i + k] = d[i][k];
        compositions[3 * i] = d[i].mx;
        compositions[3 * i + 1] = d[i].my;
        compositions[3 * i + 2] = d[i].mz;
        orientation[i] = d[i].GetIndex();
    }
    const bool ok = WriteRows(datasets[0], H5T_NATIVE_INT, points.data(), written, n, 3) &&
                    WriteRows(datasets[1], H5T_NATIVE_UCHAR, compositions.data(), written, n, 3) &&
                    WriteRows(datasets[2], H5T_NATIVE_SHORT, orientation.data(), written, n, 1);
    // Marks where the next block starts, and lets Close compare the total with the count.
    written += n;
    return ok || Fail("the HDF5 library cannot write the dipoles");
}

bool TargetHdf5Writer::Close(const TargetMeasures* measures)
{
    if (file < 0) return false;
    // Rows that were never filled would read back as dipoles at the point 0 0 0 with composition
    // 0, so a short file is not completed.
    if (written != count) return Fail("fewer dipoles than counted");
    QuietErrors quiet;
    const hid_t root = file;
    const Hdf5Lattice& l = lattice;
    bool ok = Triple(root, "a1", l.a1) && Triple(root, "a2", l.a2) && Triple(root, "dx", l.dx) &&
              Triple(root, "x0", l.x0) && Triple(root, "min", l.lo) && Triple(root, "max", l.hi) &&
              Attribute(root, "ncomp", H5T_NATIVE_INT, &l.ncomp, 0, nullptr) &&
              Text(root, "anisotropy", l.anisotropy) && Text(root, "construction", l.construction) &&
              Text(root, "sampling_rule", l.samplingRule) && Text(root, "software_version", DDA_VERSION);
    // The box is optional: the streaming sink sets it to zeros, and the attribute is then absent.
    if (l.fftBox[0] > 0) ok = ok && Triple(root, "fft_box", l.fftBox);
    if (l.dipoleSize > 0.0) ok = ok && Doubles(root, "dipole_size", &l.dipoleSize, 1);
    // The table exists only for targets with orientations; LoadHdf5 takes its absence as an empty
    // table.
    if (!l.angles.empty()) {
        std::vector<double> a;
        for (const Vect3<double>& v : l.angles) a.insert(a.end(), v.data, v.data + 3);
        const hid_t d = Dataset(file, "angles", H5T_IEEE_F64LE, l.angles.size(), 3);
        ok = ok && d >= 0 && WriteRows(d, H5T_NATIVE_DOUBLE, a.data(), 0, l.angles.size(), 3);
        if (d >= 0) H5Dclose(d);
    }
    if (measures != nullptr) ok = ok && Measures(root, *measures);
    if (!ok) return Fail("the HDF5 library cannot write its attributes");
    for (long long& d : datasets) {
        // The close call stands first in the condition so that it runs for every dataset even
        // after one has failed.
        ok = H5Dclose(d) >= 0 && ok;
        d = -1;
    }
    // Closing flushes the remaining data, so a full disk may show up only here; the result
    // therefore counts.
    ok = H5Fclose(file) >= 0 && ok;
    file = -1;
    // The rename is tried only when everything closed without error, so the final name never
    // receives a partly written file.
    if (!ok || std::rename(temporary.c_str(), name.c_str()) != 0) {
        ::unlink(temporary.c_str());
        Message("Cannot write file %s: %s.\n", name.c_str(), ok ? std::strerror(errno) : "the HDF5 library failed");
        return false;
    }
    return true;
}

bool SaveHdf5(const AbstractTarget& target, const std::string& fileName, double dipoleSize)
{
    MeasureRequest request;
    request.dipoleSize = dipoleSize;
    TargetMeasures measures;
    // Measuring comes before Open, so a target that cannot be measured leaves no file behind.
    if (!MeasureTarget(target, request, measures)) return false;
    TargetHdf5Writer w;
    const std::vector<DipoleIndexed>& d = target.Dipoles();
    return w.Open(fileName, d.size(), LatticeOf(target, dipoleSize)) && w.Add(d.data(), d.size()) && w.Close(&measures);
}

namespace {

// Passes streamed slabs to the writer. The file is created in Begin, not in the constructor,
// because the datasets need the dipole count, which StreamTo knows only after its first pass.
class Hdf5Sink : public ConstructTarget::StreamSink {
public:
    Hdf5Sink(const std::string& fileName, double size) : name(fileName), dipoleSize(size) {}
    bool Begin(const ConstructTarget& target, size_t count, const Vect3<short int>& lo,
               const Vect3<short int>& hi) override
    {
        Hdf5Lattice l = LatticeOf(target, dipoleSize);
        // During streaming the dipoles are not held in the target, so the corners come from the
        // counting pass instead of from LatticeOf.
        l.lo = Vect3<int>(lo);
        l.hi = Vect3<int>(hi);
        // Makes Close leave out the fft_box attribute.
        l.fftBox.Set(0, 0, 0);
        return writer.Open(name, count, l);
    }
    bool Slab(const DipoleIndexed* dipoles, size_t count) override { return writer.Add(dipoles, count); }
    bool End() override { return writer.Close(); }
    void Abandon() override { writer.Abandon(); }

private:
    std::string name;
    double dipoleSize;
    TargetHdf5Writer writer;
};

} // namespace

// Nothing is opened here: a file that cannot be created makes Begin fail, not this call.
std::unique_ptr<ConstructTarget::StreamSink> Hdf5FileSink(const std::string& fileName, double dipoleSize)
{
    return std::unique_ptr<ConstructTarget::StreamSink>(new Hdf5Sink(fileName, dipoleSize));
}

bool IsHdf5File(const std::string& fileName)
{
    // Only the start of the file is compared; one shorter than these eight bytes is not taken for
    // HDF5.
    static const char signature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
    char head[8] = {0};
    FILE* f = std::fopen(fileName.c_str(), "rb");
    if (f == nullptr) return false;
    const size_t n = std::fread(head, 1, sizeof(head), f);
    std::fclose(f);
    return n == sizeof(head) && std::memcmp(head, signature, sizeof(head)) == 0;
}

namespace {

// Reads the whole dataset `name` of rows x columns of type into v; rows is
// the dataset's first extent (checked against `rows` when that is given).
template <class T>
bool ReadRows(hid_t file, const char* name, hid_t type, hsize_t columns, std::vector<T>& v, hsize_t& rows,
              bool optional = false)
{
    // A missing optional dataset counts as one with no rows.
    if (optional && H5Lexists(file, name, H5P_DEFAULT) <= 0) {
        rows = 0;
        v.clear();
        return true;
    }
    const hid_t d = H5Dopen2(file, name, H5P_DEFAULT);
    if (d < 0) return false;
    const hid_t space = H5Dget_space(d);
    hsize_t dims[2] = {0, 0};
    const int rank = H5Sget_simple_extent_ndims(space);
    // The rank is tested first because dims has room for two extents only. The limit of 2^32 rows
    // keeps rows * columns far from overflowing 64 bits: with 3 columns it stays below 2^34.
    bool ok = rank == (columns > 1 ? 2 : 1) && H5Sget_simple_extent_dims(space, dims, nullptr) == rank &&
              (rank == 1 || dims[1] == columns) && dims[0] <= (hsize_t(1) << 32);
    if (ok) {
        rows = dims[0];
        v.resize(static_cast<size_t>(rows * columns));
        ok = rows == 0 || H5Dread(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, v.data()) >= 0;
    }
    H5Sclose(space);
    H5Dclose(d);
    return ok;
}

template <class T> bool ReadAttribute(hid_t at, const char* name, hid_t type, T* v, hssize_t n)
{
    const hid_t a = H5Aopen(at, name, H5P_DEFAULT);
    if (a < 0) return false;
    const hid_t space = H5Aget_space(a);
    // Only the number of elements is compared, so a scalar and an array of one element both pass
    // for n = 1.
    const bool ok = H5Sget_simple_extent_npoints(space) == n && H5Aread(a, type, v) >= 0;
    H5Sclose(space);
    H5Aclose(a);
    return ok;
}

bool ReadText(hid_t at, const char* name, std::string& s)
{
    s.clear();
    // A missing text is not an error: the string stays empty and the result is true.
    if (H5Aexists(at, name) <= 0) return true;
    const hid_t a = H5Aopen(at, name, H5P_DEFAULT);
    if (a < 0) return false;
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, H5T_CSET_UTF8);
    const hid_t space = H5Aget_space(a);
    char* p = nullptr;
    bool ok = H5Sget_simple_extent_npoints(space) == 1 && H5Aread(a, type, &p) >= 0;
    if (ok && p != nullptr) s = p;
    // The library allocated the string during the read, so it has to be released by the library's
    // own function.
    if (p != nullptr) H5free_memory(p);
    H5Sclose(space);
    H5Tclose(type);
    H5Aclose(a);
    return ok;
}

} // namespace

bool LoadHdf5(const std::string& fileName, Hdf5Target& out)
{
    QuietErrors quiet;
    const hid_t file = H5Fopen(fileName.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file < 0) {
        Message("Cannot read file %s: not an HDF5 file the library can open.\n", fileName.c_str());
        return false;
    }
    std::vector<int> points;
    std::vector<unsigned char> compositions;
    std::vector<short> orientation;
    std::vector<double> angles;
    hsize_t n = 0, nc = 0, no = 0, na = 0;
    Hdf5Lattice& l = out.lattice;
    // Null as long as the file is acceptable; every later step runs only in that case, and the
    // text ends up in the message.
    const char* why = nullptr;
    if (!ReadRows(file, "points", H5T_NATIVE_INT, 3, points, n) ||
        !ReadRows(file, "compositions", H5T_NATIVE_UCHAR, 3, compositions, nc) ||
        !ReadRows(file, "orientation", H5T_NATIVE_SHORT, 1, orientation, no) ||
        !ReadRows(file, "angles", H5T_NATIVE_DOUBLE, 3, angles, na, true))
        why = "its datasets /points, /compositions and /orientation are missing or of the wrong shape";
    else if (nc != n || no != n)
        why = "its datasets differ in their number of dipoles";
    else if (!ReadAttribute(file, "a1", H5T_NATIVE_DOUBLE, l.a1.data, 3) ||
             !ReadAttribute(file, "a2", H5T_NATIVE_DOUBLE, l.a2.data, 3) ||
             !ReadAttribute(file, "dx", H5T_NATIVE_DOUBLE, l.dx.data, 3) ||
             !ReadAttribute(file, "x0", H5T_NATIVE_DOUBLE, l.x0.data, 3))
        why = "its lattice attributes a1, a2, dx and x0 are missing";
    else if (!ReadText(file, "construction", l.construction) || !ReadText(file, "anisotropy", l.anisotropy) ||
             !ReadText(file, "sampling_rule", l.samplingRule))
        why = "a text attribute cannot be read";
    // These three attributes are optional; when one is absent, its field keeps the value it had in
    // out.
    if (why == nullptr) {
        if (H5Aexists(file, "dipole_size") > 0 &&
            !ReadAttribute(file, "dipole_size", H5T_NATIVE_DOUBLE, &l.dipoleSize, 1))
            why = "its dipole_size cannot be read";
        if (H5Aexists(file, "fft_box") > 0 && !ReadAttribute(file, "fft_box", H5T_NATIVE_INT, l.fftBox.data, 3))
            why = "its fft_box cannot be read";
        if (H5Aexists(file, "ncomp") > 0 && !ReadAttribute(file, "ncomp", H5T_NATIVE_INT, &l.ncomp, 1))
            why = "its ncomp cannot be read";
    }
    // All data are in memory by now, so the file can be closed before the checks, whatever they
    // find.
    H5Fclose(file);
    out.dipoles.clear();
    l.angles.clear();
    for (hsize_t i = 0; why == nullptr && i < na; ++i)
        l.angles.emplace_back(angles[3 * i], angles[3 * i + 1], angles[3 * i + 2]);
    // Infinite or NaN components would otherwise pass into the lattice, since the read itself
    // accepts them.
    for (size_t k = 0; why == nullptr && k < 3; ++k)
        if (!std::isfinite(l.a1[k]) || !std::isfinite(l.a2[k]) || !std::isfinite(l.dx[k]) || !std::isfinite(l.x0[k]))
            why = "a lattice attribute is not finite";
    if (why == nullptr) out.dipoles.reserve(static_cast<size_t>(n));
    for (hsize_t i = 0; why == nullptr && i < n; ++i) {
        const int* p = &points[3 * i];
        const unsigned char* c = &compositions[3 * i];
        // The points are read as int and tested before they are narrowed to short, where 40000
        // would silently turn into another point.
        for (size_t k = 0; k < 3; ++k)
            if (p[k] < -32767 || p[k] > 32767) why = "a point lies outside the lattice's 16-bit range";
        if (c[0] == 0 || c[1] == 0 || c[2] == 0) why = "a composition index is 0";
        // With 4 rows in the table the indices -1 to 3 pass; with no table only -1 does.
        if (orientation[i] < -1 || (orientation[i] >= 0 && static_cast<hsize_t>(orientation[i]) >= na))
            why = "an orientation index lies outside the angle table";
        // Leaves before the faulty dipole is added.
        if (why != nullptr) break;
        out.dipoles.emplace_back(
            Vect3<short int>(static_cast<short>(p[0]), static_cast<short>(p[1]), static_cast<short>(p[2])),
            orientation[i], Vect3<unsigned char>(c[0], c[1], c[2]));
    }
    if (why != nullptr) {
        // Dipoles taken before the fault are dropped, so a failed load hands over none.
        out.dipoles.clear();
        Message("Cannot read file %s: %s.\n", fileName.c_str(), why);
        return false;
    }
    // The box is computed from the dipoles instead of being read from the min and max attributes,
    // so it agrees with them; without dipoles lo stays above hi.
    l.lo.Set(0, 0, 0);
    l.hi.Set(-1, -1, -1);
    for (size_t i = 0; i < out.dipoles.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            if (i == 0 || out.dipoles[i][k] < l.lo[k]) l.lo.data[k] = out.dipoles[i][k];
            if (i == 0 || out.dipoles[i][k] > l.hi[k]) l.hi.data[k] = out.dipoles[i][k];
        }
    return true;
}
