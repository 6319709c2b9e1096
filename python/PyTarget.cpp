/*
 * Exposes a completed target to Python as the class ddatools.Target. The array properties are
 * numpy views straight into the target's own memory, so DipoleView and View tie each view's
 * lifetime to the Python object. Building, measuring and writing go through CallLibrary, which
 * holds the library lock with the interpreter released; Python objects are therefore converted
 * before it and results or errors raised after it. FromArrays is the one way back from plain
 * arrays to a target, shared by _from_arrays and unpickling, and the save methods that can fail on
 * a file share WriteFiles.
 */
#include "python/PyTarget.h"

#include <cerrno>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <utility>

#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "python/LibraryCall.h"
#include "shapegen/AddaWriter.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "shapegen/StoredTarget.h"
#include "shapegen/TargetHdf5.h"
#include "shapegen/TargetInfo.h"
#include "shapegen/TargetMeasures.h"
#include "shapegen/TargetVti.h"

namespace py = pybind11;

namespace {

// Indexed by the value of Ianiso(), so the names must stay in the order of the enumeration that
// TargetIsEnd closes.
const char* const anisotropyNames[TargetIsEnd] = {"isotropic", "anisotropic", "disoriented"};

// Copies the three numbers into a new tuple; unlike the arrays, it keeps no tie to the target.
py::tuple Triple(const Vect3<double>& v) { return py::make_tuple(v[0], v[1], v[2]); }

// A read-only array over memory owned by the Target `owner`.
template <class T>
py::array View(const py::object& owner, const void* data, std::vector<py::ssize_t> shape,
               std::vector<py::ssize_t> strides)
{
    // Because a base object is given, pybind11 refers to the memory instead of copying it, and the
    // array holds a reference to owner. Without that reference the data could be freed while
    // Python still reads it.
    py::array a(py::dtype::of<T>(), std::move(shape), std::move(strides), data, owner);
    // The array's base is the Target, which offers no buffer: numpy then
    // refuses to make the array writeable again.
    a.attr("setflags")(py::arg("write") = false);
    return a;
}

// A read-only view of `columns` values of type T per dipole, starting at
// the member `field` of the first dipole.
template <class T>
py::array DipoleView(const py::object& owner, size_t columns, const T* (*field)(const DipoleIndexed&))
{
    PyTarget& self = owner.cast<PyTarget&>();
    const std::vector<DipoleIndexed>& d = self.Get().Dipoles();
    std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(d.size())};
    // The values stay where they are inside the dipole records, so a step along the first axis is
    // a whole record. For points the shape is (N, 3) with strides (sizeof(DipoleIndexed), 2). The
    // view holds the address of the vector's storage, so the dipoles must not be reallocated once
    // a view has been given out.
    std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(sizeof(DipoleIndexed))};
    if (columns > 1) {
        shape.push_back(static_cast<py::ssize_t>(columns));
        strides.push_back(static_cast<py::ssize_t>(sizeof(T)));
    }
    // front() is undefined on an empty vector, so an empty target gets a new array of shape (0) or
    // (0, 3) that does not refer to the target.
    if (d.empty()) return py::array(py::dtype::of<T>(), shape);
    return View<T>(owner, field(d.front()), shape, strides);
}

// Only the address of the first coordinate is returned; DipoleView reaches the other two by
// stepping sizeof(int16_t) from it.
const int16_t* PointOf(const DipoleIndexed& d) { return &d.data[0]; }
// A view of three columns reads my and mz as the two bytes after mx, so these members must stay
// adjacent and in this order.
const uint8_t* MaterialOf(const DipoleIndexed& d) { return &d.mx; }
const int16_t* IndexOf(const DipoleIndexed& d) { return &d.index; }

// Runs a writer of the target; OSError with the library's message, the
// error number and the file name when it fails, its other messages as
// warnings.
template <class Write> void WriteFiles(PyTarget& t, const std::string& name, Write write)
{
    LibraryMessages messages;
    int error = 0;
    const bool ok = CallLibrary(messages, [&] {
        // Cleared first so that a number left by an earlier call is not reported, and read right
        // after the write, because releasing the lock and taking the interpreter back may change
        // errno. It stays 0 when a writer fails without a system error, which makes RaiseOSError
        // give a plain OSError with the text alone.
        errno = 0;
        const bool written = write(t.Get(), name);
        error = errno;
        return written;
    });
    if (!ok) RaiseOSError(messages.NotesText("Cannot write " + name + "."), error, name);
    // Reached only after a successful write, so the file is already there even when the warning
    // filter turns a note into an exception.
    WarnNotes(messages.Notes());
}

// Reads three elements without checking; callers must have tested the size, as FromArrays does
// before its first use.
Vect3<double> VectorOf(const std::vector<double>& v) { return Vect3<double>(v[0], v[1], v[2]); }

std::vector<double> TripleList(const Vect3<double>& v) { return {v[0], v[1], v[2]}; }

using Int16Array = py::array_t<int16_t, py::array::c_style>;
using UInt8Array = py::array_t<uint8_t, py::array::c_style>;

// A completed stored target of the given arrays (checked by the caller:
// points N x 3, compositions N x 3, angle indices N) and vectors; ValueError
// with the library's message when they make no target.
std::unique_ptr<PyTarget> FromArrays(const Int16Array& points, const UInt8Array& compositions,
                                     const Int16Array& angleIndex, const std::vector<double>& a1,
                                     const std::vector<double>& a2, const std::vector<double>& dx,
                                     const std::vector<double>& x0, const std::vector<std::vector<double>>& angles,
                                     const std::string& text, const std::string& headings,
                                     std::vector<std::string> earlier)
{
    // A wrong number of dimensions gives n = -1, and the test below then stops at n < 0 before it
    // asks for points.shape(1), an axis that a flat array does not have.
    const py::ssize_t n = points.ndim() == 2 ? points.shape(0) : -1;
    if (n < 0 || points.shape(1) != 3 || compositions.ndim() != 2 || compositions.shape(0) != n ||
        compositions.shape(1) != 3 || angleIndex.ndim() != 1 || angleIndex.shape(0) != n)
        throw py::value_error("Target: points and compositions must be N x 3, angle_index N.");
    // These size tests must come before VectorOf, which indexes elements 0 to 2 directly.
    for (const std::vector<double>* v : {&a1, &a2, &dx, &x0})
        if (v->size() != 3) throw py::value_error("Target: a1, a2, dx and x0 take three numbers each.");
    for (const std::vector<double>& r : angles)
        if (r.size() != 3) throw py::value_error("Target: every orientation takes three angles.");
    // The numpy data is copied into C++ records here, while the interpreter is still held; the
    // library call below then touches no Python object.
    std::vector<DipoleIndexed> dipoles(static_cast<size_t>(n));
    const int16_t* p = points.data();
    const uint8_t* c = compositions.data();
    const int16_t* a = angleIndex.data();
    // The c_style array types guarantee contiguous rows, so row i starts at 3 * i: the dipole with
    // i = 2 takes p[6], p[7] and p[8], with its angle index in a[2].
    for (py::ssize_t i = 0; i < n; ++i)
        dipoles[i] = DipoleIndexed(Vect3<short int>(p[3 * i], p[3 * i + 1], p[3 * i + 2]), a[i],
                                   Vect3<unsigned char>(c[3 * i], c[3 * i + 1], c[3 * i + 2]));
    std::vector<Vect3<double>> table;
    for (const std::vector<double>& r : angles) table.push_back(VectorOf(r));
    std::unique_ptr<StoredTarget> t(new StoredTarget);
    LibraryMessages messages;
    const bool ok = CallLibrary(messages, [&] {
        // The dipoles and the table are moved into the target and must not be used afterwards.
        // When it refuses them, the build steps are skipped and its message becomes the text of
        // the ValueError.
        if (!t->FromDipoles(std::move(dipoles), VectorOf(a1), VectorOf(a2), VectorOf(dx), VectorOf(x0),
                            std::move(table)))
            return false;
        t->Build();
        t->PostBuild();
        // The text and headings are set after both build steps, so the caller's strings are the
        // ones that remain.
        t->Receipt() = text;
        t->Headings() = headings;
        return true;
    });
    if (!ok) throw py::value_error(messages.NotesText("The dipoles make no target."));
    // Must come before the loop below, which moves the strings out of messages.lines. Only the
    // notes of this build are issued as warnings; those in earlier are just carried along.
    WarnNotes(messages.Notes());
    // The new lines follow the earlier ones, so an unpickled target lists the messages saved with
    // it first and those of its rebuilding last.
    for (std::string& l : messages.lines) earlier.push_back(std::move(l));
    return std::unique_ptr<PyTarget>(new PyTarget(std::move(t), std::move(earlier)));
}

// A copy of the array into memory of its own.
py::array Owned(const py::array& a) { return a.attr("copy")(); }

// Whether two targets hold the same dipoles (points, compositions and
// angle indices) on the same lattice.
bool SameTarget(PyTarget& left, PyTarget& right)
{
    AbstractTarget& a = left.Get();
    AbstractTarget& b = right.Get();
    // The four lattice vectors are compared first, which settles many unequal pairs without
    // walking through the dipoles.
    if (!(a.A1() == b.A1() && a.A2() == b.A2() && a.Dx() == b.Dx() && a.X0() == b.X0())) return false;
    const std::vector<DipoleIndexed>& da = a.Dipoles();
    const std::vector<DipoleIndexed>& db = b.Dipoles();
    // Equal sizes are needed before the loop, which uses one index for both vectors.
    if (da.size() != db.size()) return false;
    // Dipoles are compared position by position, not as sets. This relies on both targets listing
    // their dipoles in the same ascending point order; the same dipoles in another order would
    // count as different.
    for (size_t i = 0; i < da.size(); ++i) {
        const DipoleIndexed& p = da[i];
        const DipoleIndexed& q = db[i];
        if (p.GetPoint() != q.GetPoint() || p.mx != q.mx || p.my != q.my || p.mz != q.mz || p.index != q.index)
            return false;
    }
    return true;
}

} // namespace

// Takes over sole ownership of the target. The arrays given to Python point into it, so it must
// stay in place as long as this object lives.
PyTarget::PyTarget(std::unique_ptr<AbstractTarget> t, std::vector<std::string> m)
    : target(std::move(t)), messages(std::move(m))
{
}

void BindTarget(py::module_& m)
{
    // PointOf and IndexOf hand out members of type short int as int16_t, and the array type
    // declared to numpy must match their real width.
    static_assert(sizeof(short int) == sizeof(int16_t), "lattice coordinates are 16-bit");
    // No constructor is bound, so calling Target(...) from Python raises TypeError; instances come
    // from functions that return a PyTarget.
    py::class_<PyTarget> cls(m, "Target", R"(A completed target: the dipoles of a lattice, ready for a solver.

Made by ddatools.build, ddatools.load, ddatools.voxelize, Target.from_points
or Target.from_occupancy. Arrays are read-only views that keep the target
alive. Two targets are equal when their points, compositions, angle indices,
a1, a2, dx and x0 are (the box is not compared). Targets pickle and copy.)");
    cls.attr("__module__") = "ddatools";
    cls.def_static("_from_arrays", &FromArrays, py::arg("points"), py::arg("compositions"), py::arg("angle_index"),
                   py::arg("a1"), py::arg("a2"), py::arg("dx"), py::arg("x0"), py::arg("angles"), py::arg("text"),
                   py::arg("headings"), py::arg("messages"),
                   "The target of checked arrays (Target.from_points and Target.from_occupancy check them).")
        .def(
            "__eq__",
            [](PyTarget& a, const py::object& b) -> py::object {
                // NotImplemented lets Python try the other operand and then fall back to identity,
                // so comparing a target with a number gives False instead of an error. Since
                // __eq__ comes without __hash__, pybind11 makes the class unhashable.
                if (!py::isinstance<PyTarget>(b)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                return py::bool_(SameTarget(a, b.cast<PyTarget&>()));
            },
            py::is_operator())
        .def(py::pickle(
            [](py::object self) {
                PyTarget& t = self.cast<PyTarget&>();
                AbstractTarget& c = t.Get();
                std::vector<std::vector<double>> angles;
                for (const Vect3<double>& a : c.Angles()) angles.push_back(TripleList(a));
                // The eleven values are in the parameter order of FromArrays, and the restoring
                // function below picks them by position, so the two must change together. The box
                // and the granule results are not among them. Owned replaces the views by copies,
                // so the state does not depend on this target's memory.
                return py::make_tuple(
                    Owned(DipoleView<int16_t>(self, 3, PointOf)), Owned(DipoleView<uint8_t>(self, 3, MaterialOf)),
                    Owned(DipoleView<int16_t>(self, 1, IndexOf)), TripleList(c.A1()), TripleList(c.A2()),
                    TripleList(c.Dx()), TripleList(c.X0()), angles, c.Receipt(), c.Headings(), t.Messages());
            },
            [](const py::tuple& s) {
                // Checked before the elements are read by index; a state with another number of
                // values is refused as a whole.
                if (s.size() != 11) throw py::value_error("Target: not a pickled Target.");
                // The target is built anew from its arrays, with the same checks as in
                // _from_arrays, so unpickling can raise ValueError or issue warnings.
                return FromArrays(s[0].cast<Int16Array>(), s[1].cast<UInt8Array>(), s[2].cast<Int16Array>(),
                                  s[3].cast<std::vector<double>>(), s[4].cast<std::vector<double>>(),
                                  s[5].cast<std::vector<double>>(), s[6].cast<std::vector<double>>(),
                                  s[7].cast<std::vector<std::vector<double>>>(), s[8].cast<std::string>(),
                                  s[9].cast<std::string>(), s[10].cast<std::vector<std::string>>());
            }))
        .def("__len__", [](PyTarget& t) { return t.Get().Dipoles().size(); })
        .def("__repr__",
             [](PyTarget& t) {
                 // Two dipoles in a box of 2 x 1 x 1, for example, read "<ddatools.Target: 2
                 // dipoles, box (2, 1, 1)>".
                 AbstractTarget& c = t.Get();
                 return "<ddatools.Target: " + std::to_string(c.Dipoles().size()) + " dipoles, box (" +
                        std::to_string(c.Nx()) + ", " + std::to_string(c.Ny()) + ", " + std::to_string(c.Nz()) + ")>";
             })
        .def_property_readonly(
            "points", [](py::object self) { return DipoleView<int16_t>(self, 3, PointOf); },
            "N x 3 int16: the lattice point (IX, IY, IZ) of every dipole, in ascending point order (x, then y, "
            "then z), as the shape file lists them.")
        .def_property_readonly(
            "compositions", [](py::object self) { return DipoleView<uint8_t>(self, 3, MaterialOf); },
            "N x 3 uint8: the composition indices (x, y, z) of every dipole, counted from 1.")
        .def_property_readonly(
            "angle_index", [](py::object self) { return DipoleView<int16_t>(self, 1, IndexOf); },
            "N int16: the orientation of each dipole's particle in an aggregate, -1 for none.")
        .def_property_readonly(
            "box", [](PyTarget& t) { return py::make_tuple(t.Get().Nx(), t.Get().Ny(), t.Get().Nz()); },
            "(nx, ny, nz): the lattice box, each extent one the transforms accept.")
        .def_property_readonly(
            "a1", [](PyTarget& t) { return Triple(t.Get().A1()); }, "The first target vector.")
        .def_property_readonly(
            "a2", [](PyTarget& t) { return Triple(t.Get().A2()); }, "The second target vector.")
        .def_property_readonly(
            "dx", [](PyTarget& t) { return Triple(t.Get().Dx()); }, "Lattice spacings (d_x, d_y, d_z)/d.")
        .def_property_readonly(
            "x0", [](PyTarget& t) { return Triple(t.Get().X0()); },
            "Lattice offset: the position, in units of d, of the lattice point 0 0 0.")
        .def_property_readonly(
            "anisotropy", [](PyTarget& t) { return std::string(anisotropyNames[t.Get().Ianiso()]); },
            "'isotropic', 'anisotropic' (composition indices differ per direction) or 'disoriented' (an "
            "aggregate of separately oriented particles).")
        .def_property_readonly(
            "ncomp", [](PyTarget& t) { return t.Get().NcompNeed(); }, "The number of compositions the target needs.")
        .def_property_readonly(
            "angles",
            [](PyTarget& t) {
                // A new list of copied tuples on each access, so changing it in Python leaves the
                // target as it is.
                py::list l;
                for (const Vect3<double>& a : t.Get().Angles()) l.append(Triple(a));
                return l;
            },
            "The orientation table of a disoriented target (angle_index points into it); empty otherwise.")
        .def_property_readonly(
            "granules",
            [](PyTarget& t) {
                py::list l;
                // Only a constructed target places granules.
                const ConstructTarget* c = dynamic_cast<const ConstructTarget*>(&t.Get());
                // A target of another kind, or one without a constructor, gives an empty list
                // rather than an error.
                if (c == nullptr || c->GetConstructor() == nullptr) return l;
                const std::vector<GranuleResult>& placed = c->GetGranuleResults();
                const std::vector<GranuleRequest>& asked = c->GetConstructor()->GetGranules();
                // Request and result are paired by their index, which needs both lists in the same
                // order. The loop ends with the shorter one: with three requests and two results,
                // two entries come out.
                for (size_t i = 0; i < placed.size() && i < asked.size(); ++i) {
                    py::dict d;
                    d["host"] = asked[i].host;
                    d["composition"] = asked[i].composition;
                    d["diameter"] = asked[i].diameter;
                    d["fraction"] = asked[i].fraction;
                    // The seed is taken from the result, not from the request, so it is the one
                    // really used; the four values above repeat what was asked.
                    d["seed"] = placed[i].seed;
                    d["balls"] = placed[i].granules;
                    d["lattice_fraction"] = placed[i].latticeFraction;
                    d["continuous_fraction"] = placed[i].continuousFraction;
                    l.append(d);
                }
                return l;
            },
            "The granules of each Granules statement, in the order written: host and granule compositions, "
            "diameter, the fraction asked, the seed used, the balls placed and the lattice and continuous "
            "fractions reached.")
        .def_property_readonly(
            "text", [](PyTarget& t) { return t.Get().Receipt(); },
            "What the target was made from: the construction string or the file name.")
        .def_property_readonly(
            "messages", [](PyTarget& t) { return t.Messages(); },
            "Every line the libraries wrote while the target was made, progress included.")
        .def(
            "occupancy",
            [](py::object self) {
                AbstractTarget& c = self.cast<PyTarget&>().Get();
                // View needs a real address, so a missing map is reported here as a ValueError.
                if (c.Iocc() == nullptr) throw py::value_error("The target has no occupancy map.");
                const py::ssize_t nx = c.Nx(), ny = c.Ny(), nz = c.Nz();
                // One byte per cell with z fastest. For a box of 2 x 3 x 4 the strides are (12, 4,
                // 1), and the last element [1, 2, 3] lies at 12 + 8 + 3 = 23, the end of the 24
                // bytes.
                return View<bool>(self, c.Iocc(), {nx, ny, nz}, {ny * nz, nz, 1});
            },
            R"(The box's occupancy as a read-only bool array of shape (nx, ny, nz).

Element [i, j, k] is the cell (i, j, k) counted from the box's lower corner:
for a built target, whose box starts at (1, 1, 1), the dipole at point
(IX, IY, IZ) is element [IX - 1, IY - 1, IZ - 1]. The last axis (z) runs
fastest, as in the solver's linear addresses.)")
        .def(
            "equivalent_radius", [](PyTarget& t) { return DescribeTarget(t.Get()).radius; },
            "The radius of the sphere of the same volume, (3N / 4 pi)^(1/3), in lattice units.")
        .def(
            "info",
            [](PyTarget& t, double dipoleSize, double volume, double equivalentRadius, double wavelength,
               const std::vector<std::complex<double>>& indices, const std::vector<std::vector<double>>& directions,
               bool shadows, bool allShadows) {
                // The request is filled with plain C++ values before the library call, so that
                // measuring needs no Python object while the interpreter is released.
                MeasureRequest request;
                request.dipoleSize = dipoleSize;
                request.volume = volume;
                request.equivalentRadius = equivalentRadius;
                request.wavelength = wavelength;
                for (const std::complex<double>& index : indices)
                    request.indices.emplace_back(index.real(), index.imag());
                for (const std::vector<double>& u : directions) {
                    // The length must be tested before u[0] to u[2] are read.
                    if (u.size() != 3) throw py::value_error("A direction is three numbers (x, y, z).");
                    request.directions.emplace_back(u[0], u[1], u[2]);
                }
                request.shadows = shadows;
                // A budget of 0 lifts the limit on cell projections; otherwise the request keeps
                // its default budget. It has no bearing on shadows=False, which is passed on
                // separately.
                if (allShadows) request.shadowBudget = 0.0;
                TargetMeasures measures;
                LibraryMessages messages;
                // The collected notes serve only as the text of the ValueError; measures is read
                // only after a successful return.
                if (!CallLibrary(messages, [&] { return MeasureTarget(t.Get(), request, measures); }))
                    throw py::value_error(messages.NotesText("The request cannot be measured."));
                // The result passes through JSON text, so the dict has the very keys and nesting
                // of InfoJson's output, and a value added there appears here without a change. The
                // import needs the interpreter, hence its place after the library call.
                return py::module_::import("json").attr("loads")(InfoJson(measures));
            },
            py::kw_only(), py::arg("dipole_size") = 0.0, py::arg("volume") = 0.0, py::arg("equivalent_radius") = 0.0,
            py::arg("wavelength") = 0.0, py::arg("m") = std::vector<std::complex<double>>(),
            py::arg("directions") = std::vector<std::vector<double>>(), py::arg("shadows") = true,
            py::arg("all_shadows") = false,
            R"(What ddatarget info --json reports, as a dict: counts, extents, volumes per
composition, radius of gyration, principal moments and axes, shadows along
the axes, along `directions` and averaged over all directions (the
quadrature is named under 'projected_area_quadrature'), the exposed face
area and a smooth surface estimate, all in lattice units. One of
dipole_size, volume or equivalent_radius (physical units) sizes the target;
with wavelength (and m, one refractive index per composition) |m|kd
follows. shadows=False leaves the rasterized shadows out (they cost the
most); they are left out, too, beyond 2e8 cell projections (a ball of
radius 512) unless all_shadows=True. ValueError for an inconsistent
request.)")
        .def(
            "save",
            [](PyTarget& t, const std::filesystem::path& path) {
                // The writers of this class take the target and the name as arguments from
                // WriteFiles, which uses that same name in the OSError.
                WriteFiles(t, path.string(), [](AbstractTarget& c, const std::string& p) { return c.Save(p.c_str()); });
            },
            py::arg("path"), "Writes the shape file (the solver's target input); OSError when it cannot be written.")
        .def(
            "save_adda",
            [](PyTarget& t, const std::filesystem::path& where) {
                const std::string path = where.string();
                AbstractTarget& c = t.Get();
                // Headings take precedence; the receipt, a construction string or file name,
                // stands in when there are none.
                const std::string comment = c.Headings().empty() ? c.Receipt() : c.Headings();
                // Handled apart from WriteFiles because this failure lies in the target, not in
                // the file, and must be a ValueError instead of an OSError.
                if (c.Ianiso() == TargetIsAnisotropic) {
                    LibraryMessages messages;
                    // Called for the message it leaves; its result is ignored, since the
                    // ValueError below follows in either case, with a fixed text when no note was
                    // collected.
                    CallLibrary(messages, [&] { return SaveAdda(c, path.c_str(), comment); });
                    throw py::value_error(messages.NotesText("The target is anisotropic."));
                }
                // The lambda refers to the local comment, which is enough because WriteFiles runs
                // it before returning.
                WriteFiles(t, path, [&](AbstractTarget& target, const std::string& p) {
                    return SaveAdda(target, p.c_str(), comment);
                });
            },
            py::arg("path"),
            "Writes the ADDA solver's text geometry format ('#' lines with the construction string, then x y z, "
            "or x y z m with several compositions); ValueError for an anisotropic target, which the format cannot "
            "hold; OSError when the file cannot be written.")
        .def(
            "save_vtk",
            [](PyTarget& t, const std::filesystem::path& path, double dipoleSize) {
                WriteFiles(t, path.string(),
                           [&](AbstractTarget& c, const std::string& p) { return SaveVti(c, p, dipoleSize); });
            },
            py::arg("path"), py::arg("dipole_size") = 1.0,
            "Writes one binary VTK ImageData file (.vti) of the dipoles' box: cell arrays 'composition' (3 x uint8, "
            "0 where empty) and 'orientation' (int16, -1 where none), spacing dx times dipole_size, zlib-compressed "
            "(uncompressed to a pipe or device); OSError when it cannot be written.")
        .def(
            "save_hdf5",
            [](PyTarget& t, const std::filesystem::path& path, double dipoleSize) {
                // Written as a negated comparison so that NaN is refused along with negative
                // numbers: NaN >= 0.0 is false. A 0 passes and means that no size is given.
                if (!(dipoleSize >= 0.0)) throw py::value_error("dipole_size: a positive number, or 0 for none.");
                WriteFiles(t, path.string(),
                           [&](AbstractTarget& c, const std::string& p) { return SaveHdf5(c, p, dipoleSize); });
            },
            py::arg("path"), py::arg("dipole_size") = 0.0,
            "Writes an HDF5 file (schema in docs/formats.md): /points int32 N x 3, /compositions uint8 N x 3, "
            "/orientation int16 N (and /angles for an aggregate), with the lattice, the construction string, the "
            "site rule, the version, the dipole size when given (> 0) and the derived numbers of info() as "
            "attributes; OSError when it cannot be written.")
        .def(
            "save_vtr",
            [](PyTarget& t, const std::filesystem::path& prefix) {
                // Several files come from one prefix, so an OSError names the prefix as its file
                // name, not the particular file that failed.
                WriteFiles(t, prefix.string(), [](AbstractTarget& c, const std::string& p) { return c.SaveVtr(p); });
            },
            py::arg("prefix"),
            "Writes the VTK series for ParaView: PREFIX_1.vtr and PREFIX.pvd (the first composition index on a "
            "grid), PREFIX.Axes_1.vtr and PREFIX.Axes.pvd (the target vectors).");
}
