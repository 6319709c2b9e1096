// The Python module ddatools: targets from construction strings, shape
// files and OBJ models as numpy arrays, the GPFA transform, and the figure
// registry. Bindings only: every answer comes from the C++ libraries.
#include <cerrno>
#include <climits>
#include <cmath>
#include <complex>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "General/Definitions.h"
#include "General/Threads.h"
#include "fftkit/AbstractFftEngine.h"
#include "meshconv/VisualFileObj.h"
#include "python/LibraryCall.h"
#include "python/PyTarget.h"
#include "shapegen/AggregateFiles.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/RequestText.h"
#include "shapegen/SiteRule.h"
#include "shapegen/StoredTarget.h"
#include "shapegen/TargetHdf5.h"
#include "shapegen/TargetLimits.h"
#include "shapegen/TargetRequest.h"

namespace py = pybind11;

namespace {

// A number given as `name` (an int, a float or anything with __float__):
// TypeError naming the parameter otherwise, ValueError when not finite.
double NumberArg(const py::handle& v, const char* name)
{
    // Strings and bools are set aside before the conversion, since PyFloat_AsDouble would turn
    // True into 1.0. The value -1.0 is also what that function returns on failure, so it proves an
    // error only together with PyErr_Occurred; a genuine -1.0 has no pending error and passes.
    const double x = py::isinstance<py::str>(v) || py::isinstance<py::bool_>(v) ? -1.0 : PyFloat_AsDouble(v.ptr());
    if ((x == -1.0 && PyErr_Occurred()) || py::isinstance<py::str>(v) || py::isinstance<py::bool_>(v)) {
        // The pending Python error must be dropped before the type name is looked up and another
        // exception is thrown in its place.
        PyErr_Clear();
        throw py::type_error(std::string(name) + ": a number, not " +
                             std::string(py::str(v.get_type().attr("__name__"))) + ".");
    }
    if (!std::isfinite(x)) throw py::value_error(std::string(name) + ": a finite number.");
    return x;
}

// A whole number in lo..hi given as `name`: TypeError naming the parameter
// for another type, ValueError out of range.
long IntArg(const py::handle& v, const char* name, long lo, long hi)
{
    // PyIndex_Check lets through int and types with __index__, such as numpy integers, but not
    // float, so 2.0 is refused and not truncated. A bool is an int to Python and needs its own
    // test.
    if (py::isinstance<py::bool_>(v) || !PyIndex_Check(v.ptr()))
        throw py::type_error(std::string(name) + ": an int, not " +
                             std::string(py::str(v.get_type().attr("__name__"))) + ".");
    // PyNumber_Index returns a new reference, which reinterpret_steal takes over. It is null when
    // __index__ raised, and the next line passes that Python exception on.
    py::int_ i = py::reinterpret_steal<py::int_>(PyNumber_Index(v.ptr()));
    if (!i) throw py::error_already_set();
    int overflow = 0;
    // An int too large for long long raises nothing here: the call returns -1 and sets overflow.
    // Without the overflow test, 2**70 would be taken for -1, which lies inside the range
    // set_threads allows.
    const long long n = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow != 0 || n < lo || n > hi)
        throw py::value_error(std::string(name) + ": from " + std::to_string(lo) + " to " + std::to_string(hi) + ".");
    // The cast loses nothing, because n has been shown to lie between two long values.
    return static_cast<long>(n);
}

// Explicit limits: -N..N on every axis for an int N, or three (low, high)
// pairs. False for None (automatic limits).
bool ExplicitLimits(const py::object& limits, TargetLimits& l)
{
    // Here l stays untouched; RunRequest stores the false in hasLimits.
    if (limits.is_none()) return false;
    // Without the bool test, limits=True would mean -1..1. A bool instead falls through to the
    // sequence test below and gets the TypeError.
    if (py::isinstance<py::int_>(limits) && !py::isinstance<py::bool_>(limits)) {
        // The range passed is the whole of long, so this call refuses only ints that do not fit a
        // long; the next line sets the real bounds, 1 to SHRT_MAX. With limits=20 the corners
        // become (-20, -20, -20) and (20, 20, 20).
        const long n = IntArg(limits, "limits", LONG_MIN, LONG_MAX);
        if (n < 1 || n > SHRT_MAX) throw py::value_error("limits: N must be a positive number of lattice units.");
        const double d = static_cast<double>(n);
        l.minn.Set(-d, -d, -d);
        l.maxx.Set(d, d, d);
        return true;
    }
    const char* form = "limits: None, a positive int N, or three (low, high) pairs.";
    // A str is a sequence to Python, so "abc" would pass the length test below as three axes; it
    // is refused here by type.
    if (!py::isinstance<py::sequence>(limits) || py::isinstance<py::str>(limits)) throw py::type_error(form);
    py::sequence axes = limits.cast<py::sequence>();
    if (axes.size() != 3) throw py::value_error(form);
    for (size_t k = 0; k < 3; ++k) {
        py::object pair = axes[k];
        // A two-character string does pass as a pair, but its elements are strings, and NumberArg
        // then refuses them with a TypeError.
        if (!py::isinstance<py::sequence>(pair) || py::len(pair) != 2) throw py::value_error(form);
        l.minn[k] = NumberArg(pair[py::int_(0)], "limits");
        l.maxx[k] = NumberArg(pair[py::int_(1)], "limits");
    }
    return true;
}

// Returns 0 when no count is given. An explicit count starts at 1, so 0 cannot come from the
// caller, and the upper bound INT_MAX makes the cast to int exact.
int ThreadsFrom(const py::object& threads)
{
    if (threads.is_none()) return 0;
    return static_cast<int>(IntArg(threads, "threads", 1, INT_MAX));
}

// The request's failure as a Python exception: ValueError with the
// position for a string that does not parse, else ValueError with the
// library's messages before the request's sentence where they say why.
[[noreturn]] void RaiseFailure(const TargetResult& r, const LibraryMessages& messages)
{
    // The kinds are tested one after another, and a kind that is not named, such as
    // RequestUnbounded, ends in the plain ValueError at the bottom.
    const RequestFailure& f = r.failure;
    const std::string text = FailureText(r, "");
    if (f.kind == RequestParse) RaiseParseError(text, f.position, f.expected, f.detail);
    if (f.kind == RequestUnreadable) RaiseOSError(text);
    // The failure's own position, expected and detail are not passed on for these two kinds; 0 and
    // empty texts take their place.
    if (f.kind == RequestRefused || f.kind == RequestBuildFailed) RaiseParseError(messages.NotesText(text), 0, "", "");
    if (f.kind == RequestOutOfMemory) {
        // Called with an empty fallback to get the notes alone, so that the request's sentence can
        // be put after them on its own line, or stand by itself when there are none.
        const std::string notes = messages.NotesText("");
        // The error is set through the C API and then thrown as error_already_set, which picks up
        // the pending Python error. PyErr_SetString makes its own string, so the temporary may die
        // after the call.
        PyErr_SetString(PyExc_MemoryError, (notes.empty() ? text : notes + "\n" + text).c_str());
        throw py::error_already_set();
    }
    throw py::value_error(text);
}

// The request's warnings, then the library's other warnings.
std::vector<std::string> Warnings(const TargetResult& r, const LibraryMessages& messages)
{
    // Build issues this list as Python warnings, while Check returns it as its answer.
    std::vector<std::string> w;
    for (const RequestWarning& rw : r.warnings) w.push_back(rw.text);
    for (const std::string& n : messages.Notes()) w.push_back(n);
    return w;
}

// The shared path of Build and Check. The Python arguments are converted first, so a bad limits or
// threads raises before the library is entered, and the call itself works on the plain C++ request
// alone.
TargetResult RunRequest(const std::string& text, const py::object& limits, const py::object& threads,
                        RequestStage stage, LibraryMessages& messages, bool allowEmpty = false,
                        SiteRule sites = SitesCentre)
{
    TargetRequest request;
    request.sampling = sites;
    request.allowEmpty = allowEmpty;
    request.text = text;
    request.stage = stage;
    request.hasLimits = ExplicitLimits(limits, request.limits);
    request.threads = ThreadsFrom(threads);
    return CallLibrary(messages, [&] { return RunTargetRequest(request); });
}

std::unique_ptr<PyTarget> Build(const std::string& text, const py::object& limits, const py::object& threads,
                                bool allowEmpty, const std::string& sites)
{
    // SiteRuleFromName overwrites this value; a name it does not know ends in a ValueError that
    // lists the accepted names.
    SiteRule rule = SitesCentre;
    if (!SiteRuleFromName(sites, rule)) throw py::value_error("sites: " + SiteRuleNames() + ", not '" + sites + "'.");
    LibraryMessages messages;
    TargetResult r = RunRequest(text, limits, threads, StageBuild, messages, allowEmpty, rule);
    if (!r.Ok()) RaiseFailure(r, messages);
    // The warnings are read from messages before the return below moves messages.lines into the
    // PyTarget, so these two steps must keep their order.
    WarnNotes(Warnings(r, messages));
    return std::unique_ptr<PyTarget>(new PyTarget(std::move(r.target), std::move(messages.lines)));
}

// Runs the same request as Build but stops at StageCheck, with automatic limits and no thread
// count.
std::vector<std::string> Check(const std::string& text)
{
    LibraryMessages messages;
    const TargetResult r = RunRequest(text, py::none(), py::none(), StageCheck, messages);
    // A string only limits bound is no error of the string.
    if (!r.Ok() && r.failure.kind != RequestUnbounded) RaiseFailure(r, messages);
    // An unbounded string also gets here, so its warnings are returned just like those of a string
    // that has bounds.
    return Warnings(r, messages);
}

// Completes a stored target that took its dipoles.
std::unique_ptr<PyTarget> Completed(std::unique_ptr<StoredTarget> t, LibraryMessages& messages)
{
    // The last step shared by Load and Voxelize, which have filled t with dipoles before.
    // PostBuild follows Build, and t is handed to the PyTarget only after both have run.
    CallLibrary(messages, [&] {
        t->Build();
        t->PostBuild();
    });
    WarnNotes(messages.Notes());
    return std::unique_ptr<PyTarget>(new PyTarget(std::move(t), std::move(messages.lines)));
}

std::unique_ptr<PyTarget> Load(const std::filesystem::path& where)
{
    const std::string path = where.string();
    std::unique_ptr<StoredTarget> t(new StoredTarget);
    LibraryMessages messages;
    // Only the shape file branch below sets this, so a failed HDF5 read raises OSError with error
    // number 0.
    int error = 0;
    const bool ok = CallLibrary(messages, [&] {
        // Successful calls do not reset errno to zero, so a value left by earlier, unrelated work
        // would otherwise be reported as the reason for this failure.
        errno = 0;
        if (IsHdf5File(path)) {
            // Every field of an HDF5 target file, orientations included.
            Hdf5Target h;
            if (!LoadHdf5(path, h)) return false;
            const Hdf5Lattice& l = h.lattice;
            // Only the dipoles are moved out of h; the lattice that l refers to stays intact and
            // is still read on the next line.
            if (!t->FromDipoles(std::move(h.dipoles), l.a1, l.a2, l.dx, l.x0, l.angles)) return false;
            // The receipt is the construction string stored in the file, or the path when the file
            // holds none.
            t->Receipt() = l.construction.empty() ? path : l.construction;
            return true;
        }
        const bool read = t->FromFile(path);
        // Copied at once, before later calls can change errno. It is copied on success too, where
        // nobody reads it.
        error = errno;
        return read;
    });
    if (!ok) RaiseOSError(messages.NotesText("Cannot read " + path + "."), error, path);
    return Completed(std::move(t), messages);
}

std::unique_ptr<PyTarget> Voxelize(const std::filesystem::path& where, double scale)
{
    const std::string path = where.string();
    // The isfinite test is needed for NaN as well as infinity: NaN <= 0.0 is false, so the second
    // test alone would accept it.
    if (!std::isfinite(scale) || scale <= 0.0) throw py::value_error("scale: a positive number.");
    std::unique_ptr<StoredTarget> t(new StoredTarget);
    LibraryMessages messages;
    int error = 0;
    // The lambda reports by number and the exceptions are raised after the call, when the
    // library's messages are at hand: 0 is done, 1 an unreadable file, 2 no lattice, 3 a model
    // without faces.
    const int outcome = CallLibrary(messages, [&] {
        VisualFileObj model;
        errno = 0;
        if (!model.Read(path)) {
            error = errno;
            return 1;
        }
        // A file that was read but holds no faces is a ValueError, unlike an unreadable one, which
        // is an OSError.
        if (model.face.empty()) return 3;
        // Scaling must come before the voxelizing, because the sample spacing stays fixed. At 1.1
        // units apart, an edge of 11 units spans 10 steps at scale 1 and 20 steps at scale 2.
        model.Scale(scale);
        if (!t->FromVisualFile(model)) return 2;
        t->Receipt() = path;
        return 0;
    });
    if (outcome == 1) RaiseOSError(messages.NotesText("Cannot read " + path + "."), error, path);
    if (outcome == 2) throw py::value_error(messages.NotesText("The model gives no lattice."));
    if (outcome == 3) throw py::value_error("The model " + path + " has no face.");
    return Completed(std::move(t), messages);
}

// A fractal aggregate as an N x 4 array of x, y, z, r; with path, also its
// sphere file (the Aggregate figure's, or x y z r lines).
py::object Aggregate(size_t count, double df, double kf, double radius, double sigma, double overlap,
                     const std::string& method, const py::object& seed, const py::object& path,
                     const std::string& format, unsigned composition, bool stats)
{
    FractalAggregateRequest rq;
    rq.count = count;
    rq.fractalDimension = df;
    rq.prefactor = kf;
    rq.radius = radius;
    rq.radiusSpread = sigma;
    rq.overlap = overlap;
    // For 'cluster-cluster' nothing is assigned, so rq.method keeps the value the request was
    // constructed with.
    if (method == "particle-cluster")
        rq.method = AggregationMethod::ParticleCluster;
    else if (method != "cluster-cluster")
        throw py::value_error("method: 'cluster-cluster' or 'particle-cluster'.");
    if (format != "aggregate" && format != "xyzr") throw py::value_error("format: 'aggregate' or 'xyzr'.");
    // Checked even when no file is written, although only SphereFileText uses the composition.
    if (composition < 1 || composition > 255) throw py::value_error("composition: 1 to 255.");
    if (!seed.is_none()) {
        if (!py::isinstance<py::int_>(seed) || py::isinstance<py::bool_>(seed))
            throw py::type_error("seed: None or an int from 0 to 2**64 - 1.");
        const char* range = "seed: None or an int from 0 to 2**64 - 1.";
        // The comparison is made by Python itself, so it works for an int of any size.
        if (seed.attr("__lt__")(0).cast<bool>()) throw py::value_error(range);
        try {
            // An int of 2**64 or more does not fit and makes the cast throw cast_error, which is
            // turned into the same ValueError a negative seed gets.
            rq.seed = seed.cast<std::uint64_t>();
        } catch (const py::cast_error&) {
            throw py::value_error(range);
        }
        // A separate flag, so that a given seed of 0 differs from no seed.
        rq.seeded = true;
    }
    // A path: a str or any os.PathLike (TypeError naming path otherwise).
    std::string file;
    if (!path.is_none()) {
        if (!py::isinstance<py::str>(path) && !py::hasattr(path, "__fspath__"))
            throw py::type_error("path: None, a str or an os.PathLike.");
        // fsdecode brings a str and an os.PathLike to one str, also when __fspath__ returns bytes.
        // A plain bytes path has already been refused above.
        file = py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
    }
    FractalAggregate a;
    LibraryMessages messages;
    int error = 0;
    // Outcomes: 0 is done, 1 means nothing was grown, 2 means the file could not be written. In
    // the last case the grown spheres are not returned either, since the OSError is raised first.
    const int outcome = CallLibrary(messages, [&] {
        if (!GrowFractalAggregate(rq, a)) return 1;
        if (file.empty()) return 0;
        const std::string text = SphereFileText(
            rq, a, format == "xyzr" ? SphereFileFormat::SphereFilePlain : SphereFileFormat::SphereFileAggregate,
            composition);
        // Reset only after the text is complete, so that error reflects the writing and not the
        // formatting.
        errno = 0;
        if (WriteSphereFile(file, text)) return 0;
        error = errno;
        return 2;
    });
    if (outcome == 1) throw py::value_error(messages.NotesText("No aggregate was grown."));
    if (outcome == 2) RaiseOSError(messages.NotesText("Cannot write " + file + "."), error, file);
    // A new numpy array with its own memory; the spheres are copied into it, so it does not depend
    // on the local aggregate.
    py::array_t<double> spheres({static_cast<py::ssize_t>(a.spheres.size()), py::ssize_t{4}});
    // The number of dimensions is checked once here and the element accesses are not checked; the
    // loop keeps k below the row count the array was made with.
    auto view = spheres.mutable_unchecked<2>();
    for (size_t i = 0; i < a.spheres.size(); ++i) {
        const py::ssize_t k = static_cast<py::ssize_t>(i);
        view(k, 0) = a.spheres[i].center.x();
        view(k, 1) = a.spheres[i].center.y();
        view(k, 2) = a.spheres[i].center.z();
        view(k, 3) = a.spheres[i].radius;
    }
    if (!stats) return std::move(spheres);
    py::dict d;
    // Read from the aggregate and not from rq, so the dict has a seed also when the caller gave
    // None.
    d["seed"] = a.seed;
    d["rg"] = a.radiusOfGyration;
    d["rg_law"] = a.targetRadiusOfGyration;
    d["df"] = a.fractalDimension;
    d["kf"] = a.prefactor;
    d["restarts"] = a.restarts;
    d["description"] = AggregateDescription(rq, a);
    return py::make_tuple(spheres, d);
}

// Whether n is a length the GPFA engine transforms: 2^p 3^q 5^r.
bool Admissible(py::ssize_t n) { return n >= 1 && n <= INT_MAX && GetNearestFactor(static_cast<int>(n)) == n; }

// Takes the exact lower-case names or the two integer values; other spellings, numbers and types
// all reach the ValueError at the end.
FftDirection DirectionFrom(const py::object& direction)
{
    if (py::isinstance<py::str>(direction)) {
        const std::string d = direction.cast<std::string>();
        if (d == "forward") return FftForward;
        if (d == "backward") return FftBackward;
    } else if (py::isinstance<py::int_>(direction)) {
        const long d = direction.cast<long>();
        if (d == FftForward) return FftForward;
        if (d == FftBackward) return FftBackward;
    }
    throw py::value_error("direction: ddatools.FORWARD (+1, 'forward') or ddatools.BACKWARD (-1, 'backward').");
}

// The parameter is py::array and not a typed array_t, which could convert its argument into a
// copy; the transform would then change the copy and leave the caller's array as it was.
void Fft(py::array a, const py::object& direction)
{
    const FftDirection isign = DirectionFrom(direction);
    if (!a.dtype().is(py::dtype::of<std::complex<double>>()))
        throw py::type_error("fft: the array must be complex128 (it is transformed in place).");
    if (a.ndim() != 3) throw py::value_error("fft: the array must have three dimensions.");
    // The engine gets a bare pointer and three lengths but no strides, so a transposed array or a
    // stepped slice such as a[:, ::2] cannot be described to it.
    if (!(a.flags() & py::array::c_style)) throw py::value_error("fft: the array must be C-contiguous.");
    if (!a.writeable()) throw py::value_error("fft: the array must be writeable.");
    // For example 60 = 2^2 * 3 * 5 is accepted and 14 = 2 * 7 is not. A length of 0 is refused as
    // well, so an empty array ends here.
    for (py::ssize_t k = 0; k < 3; ++k)
        if (!Admissible(a.shape(k)))
            throw py::value_error("fft: dimension " + std::to_string(k) + " has length " + std::to_string(a.shape(k)) +
                                  "; the engine takes lengths 2^p 3^q 5^r.");
    // Three lengths that are each admissible can still be too many together: 2048 x 2048 x 512 is
    // 2^31 elements, one more than allowed.
    if (a.size() > INT_MAX) throw py::value_error("fft: the array has more than 2^31 - 1 elements.");
    // numpy's last axis runs fastest: it is the engine's x.
    const unsigned mz = static_cast<unsigned>(a.shape(0));
    const unsigned my = static_cast<unsigned>(a.shape(1));
    // An array of shape (4, 6, 8) thus gives mz = 4, my = 6 and mx = 8. Swapping the order would
    // make the engine step through memory along the wrong axes.
    const unsigned mx = static_cast<unsigned>(a.shape(2));
    // Numpy's complex128 elements are used directly as Complex, without a copy; the static_assert
    // in the module's init compares the two sizes.
    Complex* data = static_cast<Complex*>(a.mutable_data());
    LibraryMessages messages;
    const bool ok = CallLibrary(messages, [&] {
        AbstractFftEngine* engine = AbstractFftEngine::GetEngine(FftMethod_GPFAFT);
        // The method is asked after GetEngine, because the process may have another engine in use.
        // In that case nothing is transformed and the array keeps its contents.
        if (engine == nullptr || AbstractFftEngine::GetMethod() != FftMethod_GPFAFT) return false;
        engine->DoFFT(data, mx, my, mz, isign);
        return true;
    });
    if (!ok) throw std::runtime_error("fft: the process's transform engine is not the GPFA engine.");
    WarnNotes(messages.Notes());
}

py::dict Figures()
{
    py::dict names;
    for (const std::string& name : Figure::RegisteredNames()) {
        // Each figure is created only to ask for its parameter count and is deleted at the end of
        // the loop step. A name for which Create gives null is listed with 0.
        std::unique_ptr<Figure> f(Figure::Create(name.c_str()));
        names[py::str(name)] = f ? f->NeededParams() : 0;
    }
    return names;
}

} // namespace

PYBIND11_MODULE(_ddatools, m)
{
    // Fft relies on this when it hands numpy's buffer to the engine as Complex.
    static_assert(sizeof(Complex) == sizeof(std::complex<double>), "Complex is two doubles");
    m.doc() = "DDA targets from construction strings, shape files and OBJ models; the GPFA transform.";
    m.attr("__version__") = DDA_VERSION;
    m.attr("FORWARD") = static_cast<int>(FftForward);
    m.attr("BACKWARD") = static_cast<int>(FftBackward);

    // The handle does not own the new reference and nothing here releases it, so the type stays
    // alive for the later use by SetLibraryWarningType. As a subclass of UserWarning it obeys
    // Python filters set for that class.
    py::handle warning(PyErr_NewExceptionWithDoc("ddatools.LibraryWarning",
                                                 "A warning the libraries reported (their message as text).",
                                                 PyExc_UserWarning, nullptr));
    if (!warning) throw py::error_already_set();
    SetLibraryWarningType(warning);
    m.attr("LibraryWarning") = warning;
    RegisterParseError(m);

    // Target is registered before the functions that return it, so that pybind11 can write its
    // Python name into their signatures.
    BindTarget(m);

    // limits and threads arrive as plain Python objects, so None reaches ExplicitLimits and
    // ThreadsFrom, which give it its meaning.
    m.def("build", &Build, py::arg("text"), py::arg("limits") = py::none(), py::arg("threads") = py::none(),
          py::arg("allow_empty") = false, py::arg("sites") = "centre",
          R"(Builds the target of a construction string and completes it for a solver.

limits: None (automatic: the string's bounds widened by one on every side),
an int N for -N..N on every axis, or three (low, high) pairs for x, y and z,
in lattice units; a target that touches explicit limits is warned about. threads: the thread count
for this build (None keeps the process setting). The dipoles are shifted to
the box starting at (1, 1, 1) and x0 records the shift. ValueError, with the
library's message and the error's position, when the string is refused,
and when the target has no dipole unless allow_empty; other messages are
issued as ddatools.LibraryWarning. sites: which point of a lattice site a
figure is asked, "centre" (the default: rotated and shifted bodies keep their
volume) or "truncated" (the own-frame point truncated toward zero, as the
library's default and the batch program sample); the heading line names it.)");
    m.def("check", &Check, py::arg("text"),
          "Reads a construction string without building it: the list of warnings (an orientation that is no axis, "
          "missing or extra numbers, unused composition indices, ...); ValueError, with the position, on an error.");
    m.def("load", &Load, py::arg("path"),
          "Reads a shape file into a Target: points, compositions and lattice vectors as stored (angle "
          "indices are not read back); or an HDF5 target file (save_hdf5, ddatarget --format hdf5) with every "
          "field: points, compositions, orientations and their table, lattice vectors, the construction string "
          "as text. OSError when it cannot be read.");
    m.def("voxelize", &Voxelize, py::arg("obj_path"), py::arg("scale") = 1.0,
          "Voxelizes a closed OBJ model as the mesh converter does: samples 1.1 model units apart after the "
          "coordinates are multiplied by scale; composition 1 1 1. OSError when it cannot be read.");
    m.def("fft", &Fft, py::arg("a"), py::arg("direction"),
          R"(Transforms a C-contiguous complex128 3-D array in place with the GPFA engine.

The last numpy axis is the engine's x (it runs fastest), the first its z.
Every length must be 2^p 3^q 5^r (ValueError otherwise). FORWARD has the
exponent sign + and BACKWARD -, neither scales: fft(a, FORWARD) gives
numpy.fft.ifftn(a) * a.size, fft(a, BACKWARD) gives numpy.fft.fftn(a).)");
    // count and composition are unsigned in the C++ signature, so pybind11 refuses a negative int
    // with a TypeError before Aggregate runs.
    m.def("aggregate", &Aggregate, py::arg("count"), py::arg("df") = 1.8, py::arg("kf") = 1.3, py::arg("radius") = 1.0,
          py::arg("sigma") = 1.0, py::arg("overlap") = 0.0, py::arg("method") = "cluster-cluster",
          py::arg("seed") = py::none(), py::arg("path") = py::none(), py::arg("format") = "aggregate",
          py::arg("composition") = 1, py::arg("stats") = false,
          R"(Grows a fractal aggregate of count spheres keeping count = kf (Rg / radius)^df.

Returns an (N, 4) float array of x, y, z, r, centred on the mean of the
centres; with stats=True a tuple (array, dict of seed, rg, rg_law, df, kf,
restarts, description). sigma > 1 draws lognormal radii of geometric mean
radius; overlap F puts touching centres (ri + rj)(1 - F) apart. method is
'cluster-cluster' or 'particle-cluster'; seed None draws a fresh one. With
path, also writes the Aggregate figure's sphere file (format 'aggregate',
plain spheres of the given composition) or x y z r lines ('xyzr').
ValueError when it cannot be grown, OSError when the file cannot be written.)");
    m.def("figures", &Figures, "The registered figures: name -> the number of numeric parameters it needs.");
    // Unlike the threads argument of build, this takes the full int range, since values below 1
    // have a meaning here. IntArg still refuses bools, floats and numbers that do not fit an int.
    m.def(
        "set_threads", [](const py::object& n) { SetThreadCount(static_cast<int>(IntArg(n, "n", INT_MIN, INT_MAX))); },
        py::arg("n"),
        "Sets the process-wide thread count of the scan and the transforms; n < 1 restores the default (the "
        "CPUs this process may use).");
    m.def(
        "threads", [] { return GetThreadCount(); }, "The process-wide thread count.");
}
