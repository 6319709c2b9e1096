// The users' front door: one target per command.
//
//   ddatarget build TEXT [-o FILE] [--vtk NAME [--vtk-format binary|ascii]] [--format shape|adda] [--stream]
//                   [--limits L]
//   ddatarget check TEXT [--strict] [--limits L]
//   ddatarget info TEXT [--dipole-size D | --volume V | --equivalent-radius A [--wavelength L [--m RE[,IM]]...]]
//                  [--direction X,Y,Z]... [--json] [--limits L]
//   ddatarget aggregate N [--df DF] [--kf KF] [--radius A] [--sigma S] [--overlap F] [--method cc|pc]
//                         [--seed S] [-o FILE] [--format aggregate|xyzr] [--build FILE --dipoles-per-diameter D]
//
// TEXT is a construction string, or @FILE to read one from a file. Exit
// status: 0 when all was done, 1 when the target could not be made or
// written (and, with --strict, when check found a warning), 2 for a usage
// error.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "General/Messages.h"
#include "General/OutOfMemory.h"
#include "General/OutputFile.h"
#include "General/TextInput.h"
#include "General/Threads.h"
#include "shapegen/AddaWriter.h"
#include "shapegen/AggregateFiles.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "shapegen/RequestText.h"
#include "shapegen/TargetHdf5.h"
#include "shapegen/TargetInfo.h"
#include "shapegen/TargetLimits.h"
#include "shapegen/TargetMeasures.h"
#include "shapegen/TargetRequest.h"
#include "shapegen/TargetVti.h"

#ifndef DDA_VERSION
// The build may define this from outside; this value only keeps the file compiling without it, and
// --version then prints "ddatarget unknown".
#define DDA_VERSION "unknown"
#endif

namespace {

enum ExitStatus { ExitDone = 0, ExitFailed = 1, ExitUsage = 2 };

// What every sub-command takes.
struct CommonOptions {
    std::string text;
    std::string limits;
    bool quiet = false;
    bool verbose = false;
    int threads = 0;
    std::string sites = "centre"; // the site rule (SiteRule.h)
};

struct BuildOptions {
    std::string output;
    std::string vtk;
    std::string vtkFormat = "binary";
    std::string format = "shape";
    bool stream = false;
};

struct InfoOptions {
    double dipoleSize = 0.0;
    double wavelength = 0.0;
    double volume = 0.0;
    double equivalentRadius = 0.0;
    std::vector<std::string> indices;
    std::vector<std::string> directions;
    bool allShadows = false;
    bool json = false;
};

// The library's lines are kept while it works: they are shown when the
// work fails (they say why) or with --verbose, never as progress noise.
struct LibraryLines {
    std::string text;
    bool passThrough = false;
};

// The sink main gives to SetMessageSink; context is the address of libraryLines. In pass-through
// mode nothing is added to text, so a later ShowLibraryLines prints nothing a second time.
void KeepLine(void* context, const char* text)
{
    LibraryLines* lines = static_cast<LibraryLines*>(context);
    if (lines->passThrough)
        std::fputs(text, stderr);
    else
        lines->text += text;
}

// Global because the sink and the functions below share it. Each stage clears text once its lines
// no longer matter, so what ShowLibraryLines prints belongs to the step that failed.
LibraryLines libraryLines;

void Error(const std::string& text) { std::fprintf(stderr, "ddatarget: %s\n", text.c_str()); }

// "cannot write WHAT: REASON." for a writer that failed with `error` (errno as
// it left it; EIO where it set none), and the status of the failed run.
int WriteFailed(const std::string& what, int error)
{
    Error("cannot write " + what + ": " + std::strerror(error != 0 ? error : EIO) + ".");
    return ExitFailed;
}

void ShowLibraryLines()
{
    if (!libraryLines.text.empty()) std::fputs(libraryLines.text.c_str(), stderr);
    libraryLines.text.clear();
}

// The build's progress as a bar on standard error, drawn only on a terminal
// and only while the build runs (a build that ends before its first report
// draws nothing); the line is cleared when the build is done.
class ProgressBar {
public:
    void operator()(double fraction)
    {
        if (fraction >= 1.0) {
            // Blanks out the longest line drawn below: "building [" takes 10 columns, the bar 40,
            // "] " 2 and the percentage 4, which is 56, or width + 16. A change to that text must
            // change the 16 too.
            if (drawn) std::fprintf(stderr, "\r%*s\r", width + 16, "");
            drawn = false;
            return;
        }
        // Fractions are expected from 0 up to 1, as both counts are cast to size_t and must not be
        // negative. 0.5 gives 20 marks, 20 dots and 50%.
        const int filled = static_cast<int>(fraction * width);
        std::fprintf(stderr, "\rbuilding [%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                     std::string(static_cast<size_t>(width - filled), '.').c_str(), static_cast<int>(fraction * 100.0));
        // The line ends without a line feed, so it is pushed out at once.
        std::fflush(stderr);
        drawn = true;
    }

private:
    static const int width = 40;
    bool drawn = false;
};

// The request of the common options: TEXT is the string itself, or @FILE.
TargetRequest RequestOf(const CommonOptions& common, RequestStage stage)
{
    TargetRequest request;
    if (!common.text.empty() && common.text[0] == '@')
        request.file = common.text.substr(1);
    else
        request.text = common.text;
    request.stage = stage;
    SiteRuleFromName(common.sites, request.sampling); // the option's check admits only rule names
    return request;
}

// Fills the explicit limits of the request; false (a usage error shown)
// when they do not read.
bool TakeLimits(const CommonOptions& common, TargetRequest& request)
{
    if (common.limits.empty()) return true;
    std::string error;
    if (!ParseLimits(common.limits, request.limits, error)) {
        Error(error);
        return false;
    }
    request.hasLimits = true;
    return true;
}

// Why the request gave no target, after the library's lines where they say
// why (a refusal, a failed build).
void ShowFailure(const TargetResult& result)
{
    if (result.failure.kind == RequestRefused || result.failure.kind == RequestBuildFailed ||
        result.failure.kind == RequestOutOfMemory)
        ShowLibraryLines();
    libraryLines.text.clear();
    Error(InLine(FailureText(result, " with --limits")));
}

void ShowWarnings(const CommonOptions& common, const TargetResult& result)
{
    if (common.quiet) return;
    // The sentences of the build itself follow the program's name in lower case.
    for (const RequestWarning& w : result.warnings)
        std::fprintf(stderr, "ddatarget: warning: %s\n", (w.kind == WarningTouches ? InLine(w.text) : w.text).c_str());
}

// Runs the request of the options (with the progress bar on a terminal
// for a build); shows its failure or its warnings. False (status set) on
// failure.
bool RunRequest(const CommonOptions& common, RequestStage stage, TargetResult& result, int& status)
{
    TargetRequest request = RequestOf(common, stage);
    if (!TakeLimits(common, request)) {
        status = ExitUsage;
        return false;
    }
    ProgressBar bar;
    if (stage == StageBuild && !common.quiet && ::isatty(STDERR_FILENO))
        request.progress = [&bar](double f) { bar(f); };
    result = RunTargetRequest(request);
    if (!result.Ok()) {
        ShowFailure(result);
        status = ExitFailed;
        return false;
    }
    libraryLines.text.clear();
    ShowWarnings(common, result);
    return true;
}

// Standard output as a file name for the library's writers.
const char* const standardOutput = "/dev/stdout";

// The binary VTK file of --vtk NAME: NAME.vti, or NAME itself when it ends
// so or names a pipe or a device (/dev/stdout, as the writers take names
// under /dev/ and /proc/self/fd/).
std::string VtiName(const std::string& name)
{
    const std::string suffix = ".vti";
    const bool has =
        name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    struct stat s;
    const bool special = name.compare(0, 5, "/dev/") == 0 || name.compare(0, 14, "/proc/self/fd/") == 0 ||
                         (::stat(name.c_str(), &s) == 0 && !S_ISREG(s.st_mode) && !S_ISDIR(s.st_mode));
    return has || special ? name : name + suffix;
}

// A streamed target must hold a dipole as any other: the counting pass
// tells before anything is written, and refusing then leaves the previous
// files.
class RefuseEmpty : public ConstructTarget::StreamSink {
public:
    bool empty = false;
    bool Begin(const ConstructTarget&, size_t count, const Vect3<short int>&, const Vect3<short int>&) override
    {
        empty = count == 0;
        return !empty;
    }
    bool Slab(const DipoleIndexed*, size_t) override { return true; }
    bool End() override { return true; }
    void Abandon() override {}
};

// The shape file of the completed target written in x-slabs: memory for a
// slab, not for the target, and the count line from a counting pass.
int RunStreamedBuild(const CommonOptions& common, const BuildOptions& options)
{
    int status = ExitDone;
    TargetResult result;
    if (!RunRequest(common, StageBind, result, status)) return status;
    ConstructTarget& target = *result.target;
    const bool toStdout = options.output.empty() || options.output == "-";
    const std::string output = toStdout ? standardOutput : options.output;
    std::fflush(stdout);
    errno = 0;
    // The file and the binary VTK file from the same two passes.
    std::unique_ptr<ConstructTarget::StreamSink> file =
        options.format == "hdf5" ? Hdf5FileSink(output) : ConstructTarget::ShapeFileSink(output.c_str());
    std::unique_ptr<ConstructTarget::StreamSink> vtk;
    RefuseEmpty nonEmpty;
    std::vector<ConstructTarget::StreamSink*> sinks{&nonEmpty, file.get()};
    if (!options.vtk.empty()) {
        vtk = VtiFileSink(VtiName(options.vtk));
        sinks.push_back(vtk.get());
    }
    const bool streamed = file != nullptr && target.StreamCompleted(sinks);
    if (!streamed && nonEmpty.empty) {
        result.failure.kind = RequestEmpty;
        ShowFailure(result);
        return ExitFailed;
    }
    if (!streamed) {
        // The writer's own line says less than ours.
        const int saveErrno = errno;
        if (options.format == "hdf5" || !options.vtk.empty()) ShowLibraryLines();
        return WriteFailed(toStdout ? std::string("standard output") : options.output, saveErrno);
    }
    libraryLines.text.clear();
    if (!common.quiet && !toStdout)
        std::fprintf(stderr, "ddatarget: %s written to %s.\n", CountOf(target.Nat0(), "dipole").c_str(),
                     options.output.c_str());
    return ExitDone;
}

int RunBuild(const CommonOptions& common, const BuildOptions& options)
{
    if (options.format == "hdf5" && (options.output.empty() || options.output == "-")) {
        Error("--format hdf5 needs -o FILE: an HDF5 file cannot go to standard output.");
        return ExitUsage;
    }
    if (options.stream) return RunStreamedBuild(common, options);
    int status = ExitDone;
    TargetResult result;
    if (!RunRequest(common, StageBuild, result, status)) return status;
    ConstructTarget& target = *result.target;
    const bool toStdout = options.output.empty() || options.output == "-";
    const std::string output = toStdout ? standardOutput : options.output;
    std::fflush(stdout);
    errno = 0;
    const size_t writerLines = libraryLines.text.size();
    const bool written = options.format == "adda"   ? SaveAdda(target, output.c_str(), result.heading)
                         : options.format == "hdf5" ? SaveHdf5(target, output)
                                                    : target.Save(output.c_str());
    const int saveErrno = errno;
    if (!written && options.format == "adda" && !AddaHoldsTarget(target)) {
        libraryLines.text.resize(writerLines);
        Error(InLine(AddaRefusal()));
        return ExitFailed;
    }
    if (!written) {
        // The writer's own line says less than ours.
        return WriteFailed(toStdout ? std::string("standard output") : options.output, saveErrno);
    }
    // What the writer warns of on success (what the format leaves out) is
    // shown, not kept.
    if (libraryLines.text.size() > writerLines) {
        std::fputs(libraryLines.text.c_str() + writerLines, stderr);
        libraryLines.text.resize(writerLines);
    }
    if (!options.vtk.empty() && options.vtkFormat == "binary") {
        const std::string name = VtiName(options.vtk);
        errno = 0;
        if (!SaveVti(target, name)) {
            const int error = errno;
            return WriteFailed("the VTK file " + name, error);
        }
    }
    if (!options.vtk.empty() && options.vtkFormat == "ascii") {
        errno = 0;
        if (!target.SaveVtr(options.vtk)) {
            const int error = errno;
            return WriteFailed("the VTK series " + options.vtk, error);
        }
    }
    if (!common.quiet && !toStdout)
        std::fprintf(stderr, "ddatarget: %s written to %s.\n", CountOf(target.Dipoles().size(), "dipole").c_str(),
                     options.output.c_str());
    return ExitDone;
}

int RunCheck(const CommonOptions& common, bool strict)
{
    TargetRequest request = RequestOf(common, StageCheck);
    if (!TakeLimits(common, request)) return ExitUsage;
    const TargetResult result = RunTargetRequest(request);
    libraryLines.text.clear();
    const RequestFailureKind failed = result.failure.kind;
    if (failed != RequestDone && failed != RequestUnbounded && failed != RequestTooLarge) {
        ShowFailure(result);
        return ExitFailed;
    }
    std::printf("%s\n", ProgramListing(result.report, "give --limits").c_str());
    for (const RequestWarning& w : result.warnings) std::printf("warning  %s\n", w.text.c_str());
    // What build would refuse.
    if (failed == RequestTooLarge) {
        ShowFailure(result);
        return ExitFailed;
    }
    if (strict && !result.warnings.empty()) {
        Error(CountOf(result.warnings.size(), "warning") + ", which --strict makes errors.");
        return ExitFailed;
    }
    return ExitDone;
}

bool ParseIndex(const std::string& text, std::pair<double, double>& m)
{
    const char* end = ReadNumber(text.c_str(), m.first);
    m.second = 0.0;
    if (end == nullptr) return false;
    if (*end == ',') {
        end = ReadNumber(end + 1, m.second);
        if (end == nullptr) return false;
    }
    return *end == '\0' && std::isfinite(m.first) && std::isfinite(m.second);
}

// X,Y,Z: three numbers and nothing else.
bool ParseDirection(const std::string& text, double v[3])
{
    const char* p = text.c_str();
    for (int k = 0; k < 3 && p != nullptr; ++k) {
        if (k > 0 && *p++ != ',') return false;
        p = ReadNumber(p, v[k]);
    }
    return p != nullptr && *p == '\0';
}

// The granules of the target after the other lines of info: one line each,
// or the JSON object's key "granules".
void AddGranules(const ConstructTarget& target, bool json, std::string& text)
{
    const std::vector<GranuleResult>& placed = target.GetGranuleResults();
    const std::vector<GranuleRequest>& asked = target.GetConstructor()->GetGranules();
    if (placed.empty()) return;
    if (!json) {
        for (size_t i = 0; i < placed.size() && i < asked.size(); ++i)
            text += "granules     " + GranuleSummary(asked[i], placed[i]).substr(std::strlen("granules of ")) + "\n";
        return;
    }
    const size_t close = text.rfind("\n}");
    if (close == std::string::npos) return;
    std::string list = ",\n  \"granules\": [";
    for (size_t i = 0; i < placed.size() && i < asked.size(); ++i) {
        char item[320];
        std::snprintf(item, sizeof(item),
                      "%s{\"host\": %u, \"composition\": %u, \"diameter\": %.17g, \"fraction\": %.17g, "
                      "\"seed\": %llu, \"balls\": %zu, \"lattice_fraction\": %.17g, \"continuous_fraction\": %.17g}",
                      i ? ", " : "", asked[i].host, asked[i].composition, asked[i].diameter, asked[i].fraction,
                      static_cast<unsigned long long>(placed[i].seed), placed[i].granules, placed[i].latticeFraction,
                      placed[i].continuousFraction);
        list += item;
    }
    text.insert(close, list + "]");
}

int RunInfo(const CommonOptions& common, const InfoOptions& options)
{
    std::vector<std::pair<double, double>> indices;
    for (const std::string& text : options.indices) {
        std::pair<double, double> m;
        if (!ParseIndex(text, m)) {
            Error("--m " + text + " is not a refractive index RE or RE,IM.");
            return ExitUsage;
        }
        indices.push_back(m);
    }
    std::vector<Vect3<double>> directions;
    for (const std::string& text : options.directions) {
        double v[3];
        if (!ParseDirection(text, v) || !(std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) > 0.0) ||
            !std::isfinite(std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]))) {
            Error("--direction " + text + " is not a nonzero direction X,Y,Z.");
            return ExitUsage;
        }
        directions.emplace_back(v[0], v[1], v[2]);
    }
    if ((options.dipoleSize > 0.0) + (options.volume > 0.0) + (options.equivalentRadius > 0.0) > 1) {
        Error("--dipole-size, --volume and --equivalent-radius exclude each other.");
        return ExitUsage;
    }
    const bool sized = options.dipoleSize > 0.0 || options.volume > 0.0 || options.equivalentRadius > 0.0;
    if (options.wavelength > 0.0 && !sized) {
        Error("--wavelength needs --dipole-size.");
        return ExitUsage;
    }
    if (!indices.empty() && !(options.wavelength > 0.0)) {
        Error("--m needs --wavelength and --dipole-size.");
        return ExitUsage;
    }

    int status = ExitDone;
    TargetResult result;
    if (!RunRequest(common, StageBuild, result, status)) return status;
    ConstructTarget& target = *result.target;
    MeasureRequest request;
    request.dipoleSize = options.dipoleSize;
    request.volume = options.volume;
    request.equivalentRadius = options.equivalentRadius;
    request.wavelength = options.wavelength;
    request.indices = indices;
    request.directions = directions;
    if (options.allShadows) request.shadowBudget = 0.0;
    TargetMeasures measures;
    if (!MeasureTarget(target, request, measures)) {
        ShowLibraryLines();
        return ExitFailed;
    }
    if (measures.sizing.hasIndex && indices.size() != measures.info.compositions.size() && !common.quiet)
        std::fprintf(stderr, "ddatarget: warning: %s for %s.\n",
                     CountOf(indices.size(), "refractive index", "refractive indices").c_str(),
                     CountOf(measures.info.compositions.size(), "composition").c_str());
    std::string text = options.json ? InfoJson(measures) : InfoText(measures);
    AddGranules(target, options.json, text);
    std::fputs(text.c_str(), stdout);
    return ExitDone;
}

struct AggregateOptions {
    FractalAggregateRequest request;
    std::string method = "cc";
    std::string seed;
    std::string output;
    std::string format = "aggregate";
    unsigned composition = 1;
    std::string build;
    std::string vtk;
    double dipolesPerDiameter = 0.0;
};

// Grows an aggregate, writes its sphere file and, with --build, builds its
// target at the given dipoles per monomer diameter through the Aggregate
// figure. The statistics go to standard error.
int RunAggregate(CommonOptions& common, AggregateOptions& options)
{
    FractalAggregateRequest& rq = options.request;
    rq.method = options.method == "pc" ? AggregationMethod::ParticleCluster : AggregationMethod::ClusterCluster;
    if (!options.seed.empty()) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long seed = std::strtoull(options.seed.c_str(), &end, 10);
        if (errno != 0 || end == options.seed.c_str() || *end != '\0' || options.seed[0] == '-') {
            Error("--seed " + options.seed + " is not a whole number from 0 to 18446744073709551615.");
            return ExitUsage;
        }
        rq.seeded = true;
        rq.seed = seed;
    }
    if (!options.build.empty() && !(options.dipolesPerDiameter > 0.0)) {
        Error("--build needs --dipoles-per-diameter.");
        return ExitUsage;
    }
    if (!options.vtk.empty() && options.build.empty()) {
        Error("--vtk needs --build.");
        return ExitUsage;
    }
    FractalAggregate aggregate;
    if (!GrowFractalAggregate(rq, aggregate)) {
        ShowLibraryLines();
        Error("no aggregate was grown.");
        return ExitFailed;
    }
    const SphereFileFormat format =
        options.format == "xyzr" ? SphereFileFormat::SphereFilePlain : SphereFileFormat::SphereFileAggregate;
    const std::string text = SphereFileText(rq, aggregate, format, options.composition);
    const bool toStdout = options.output.empty() || options.output == "-";
    if (toStdout) {
        if (options.build.empty()) std::fputs(text.c_str(), stdout);
    } else if (!WriteSphereFile(options.output, text)) {
        ShowLibraryLines();
        return ExitFailed;
    }
    if (!common.quiet) {
        std::fprintf(stderr, "seed         %llu\n", static_cast<unsigned long long>(aggregate.seed));
        std::fprintf(stderr, "monomers     %zu\n", aggregate.spheres.size());
        std::fprintf(stderr, "Rg           %.6g (law %.6g)\n", aggregate.radiusOfGyration,
                     aggregate.targetRadiusOfGyration);
        std::fprintf(stderr, "fitted       Df %.4f, kf %.4f\n", aggregate.fractalDimension, aggregate.prefactor);
    }
    if (options.build.empty()) return ExitDone;

    // The Aggregate figure reads the spheres from a file of a name the
    // construction string can hold.
    char name[] = "/tmp/ddatarget-aggregate-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) {
        Error(std::string("cannot make a temporary sphere file: ") + std::strerror(errno) + ".");
        return ExitFailed;
    }
    ::close(fd);
    const std::string sphereText =
        SphereFileText(rq, aggregate, SphereFileFormat::SphereFileAggregate, options.composition);
    if (!WriteSphereFile(name, sphereText)) {
        ShowLibraryLines();
        std::remove(name);
        return ExitFailed;
    }
    const double scale = options.dipolesPerDiameter / (2.0 * rq.radius);
    char figure[128];
    std::snprintf(figure, sizeof(figure), "Aggregate(%.17g,%s);", scale, name);
    common.text = figure;
    int status = ExitDone;
    TargetResult result;
    const bool made = RunRequest(common, StageBuild, result, status);
    std::remove(name);
    if (!made) return status;
    ConstructTarget& target = *result.target;
    // The description in place of the string (of a temporary file's name),
    // the rest of the heading (the site rule) kept.
    const std::string& heading = result.heading;
    target.Headings() =
        AggregateDescription(rq, aggregate) +
        (heading.compare(0, result.text.size(), result.text) == 0 ? heading.substr(result.text.size()) : std::string());
    errno = 0;
    if (!target.Save(options.build.c_str())) {
        const int error = errno;
        return WriteFailed(options.build, error);
    }
    if (!options.vtk.empty()) {
        errno = 0;
        if (!target.SaveVtr(options.vtk)) {
            const int error = errno;
            return WriteFailed("the VTK series " + options.vtk, error);
        }
    }
    std::vector<Vect3<int>> points;
    points.reserve(target.Dipoles().size());
    for (const DipoleIndexed& d : target.Dipoles()) points.emplace_back(d[0], d[1], d[2]);
    if (!common.quiet) {
        std::fprintf(stderr, "dipoles per monomer diameter  %g\n", options.dipolesPerDiameter);
        std::fprintf(stderr, "dipoles      %zu\n", target.Dipoles().size());
        std::fprintf(stderr, "components   %zu face-connected\n", FaceConnectedComponents(points));
    }
    return ExitDone;
}

// The ranges of the numeric options, said plainly (CLI11's own checks
// print the largest double in full).
const CLI::Validator positiveNumber(
    [](std::string& text) {
        double v = 0.0;
        return WholeFiniteNumber(text.c_str(), v) && v > 0.0 ? std::string() : text + " is not a number above 0";
    },
    "NUMBER > 0");
const CLI::Validator countOfOne(
    [](std::string& text) {
        long v = 0;
        return WholeInteger(text.c_str(), 1, 2147483647L, v) ? std::string()
                                                             : text + " is not a whole number of at least 1";
    },
    "WHOLE NUMBER >= 1");

void AddCommonOptions(CLI::App* app, CommonOptions& common)
{
    app->add_option("TEXT", common.text, "Construction string, or @FILE to read it from a file")->required();
    app->add_option("--limits", common.limits,
                    "Construction limits: N for -N..N, or X0:X1,Y0:Y1,Z0:Z1 (default: the target's bounds "
                    "widened by one)");
    app->add_flag("-q,--quiet", common.quiet, "No warnings and no progress");
    app->add_flag("-v,--verbose", common.verbose, "Show the library's own lines as they come");
    app->add_option("--threads", common.threads, "Threads to build with (default: the CPUs this process may use)")
        ->check(countOfOne);
    app->add_option("--sites", common.sites,
                    "Which point of a site a figure is asked: centre (the default: the site's centre, so rotated "
                    "and shifted bodies keep their volume) or truncated (its own-frame point truncated toward zero, "
                    "as the library and targetpool sample)")
        ->check(CLI::IsMember({SiteRuleName(SitesCentre), SiteRuleName(SitesTruncated)}));
    app->set_version_flag("--version", std::string("ddatarget ") + DDA_VERSION);
}

} // namespace

int Run(int argc, char** argv)
{
    // An interrupt during a write leaves the previous file, not a temporary one.
    RemoveTemporariesOnInterrupt();
    CLI::App app("Makes, checks, sizes and writes one DDA target from a construction string.", "ddatarget");
    app.set_version_flag("--version", std::string("ddatarget ") + DDA_VERSION);
    app.require_subcommand(1);

    CommonOptions common;
    BuildOptions build;
    InfoOptions info;
    bool strict = false;

    CLI::App* buildCmd = app.add_subcommand("build", "Write the shape file of a target (standard output without -o)");
    AddCommonOptions(buildCmd, common);
    buildCmd->add_option("-o,--output", build.output, "Output file (default: standard output)");
    buildCmd->add_option("--vtk", build.vtk,
                         "Also write the VTK file NAME.vti (binary: compositions and orientations of every cell)");
    buildCmd
        ->add_option("--vtk-format", build.vtkFormat,
                     "binary (the default: NAME.vti) or ascii (the series NAME_1.vtr, NAME.pvd and the axes)")
        ->check(CLI::IsMember({"binary", "ascii"}));
    buildCmd->add_option("--format", build.format, "Output format: shape (the default), adda or hdf5 (needs -o)")
        ->check(CLI::IsMember({"shape", "adda", "hdf5"}));
    CLI::Option* streamFlag =
        buildCmd->add_flag("--stream", build.stream,
                           "Write the shape file in x-slabs, without holding the whole target (for very large ones)");

    CLI::App* checkCmd = app.add_subcommand("check", "Parse only: print the program, its bounds and warnings");
    AddCommonOptions(checkCmd, common);
    checkCmd->add_flag("--strict", strict, "Warnings are errors (exit status 1)");

    CLI::App* infoCmd = app.add_subcommand("info", "Build and report counts, extents and sizing figures");
    AddCommonOptions(infoCmd, common);
    infoCmd->add_option("--dipole-size", info.dipoleSize, "Dipole size D (any length unit)")->check(positiveNumber);
    infoCmd->add_option("--wavelength", info.wavelength, "Wavelength, in the unit of D")->check(positiveNumber);
    infoCmd->add_option("--m", info.indices, "Refractive index RE[,IM], once per composition in index order");
    infoCmd->add_option("--volume", info.volume, "Physical volume: the dipole size follows from it")
        ->check(positiveNumber);
    infoCmd
        ->add_option("--equivalent-radius", info.equivalentRadius,
                     "Physical volume-equivalent radius: the dipole size follows from it")
        ->check(positiveNumber);
    infoCmd->add_option("--direction", info.directions, "Also the projected area along X,Y,Z (repeatable)");
    infoCmd->add_flag("--all-shadows", info.allShadows,
                      "Rasterize the shadows however many cells the target exposes (minutes for a ball of radius 512)");
    infoCmd->add_flag("--json", info.json, "Report as JSON");

    AggregateOptions aggregate;
    CLI::App* aggregateCmd =
        app.add_subcommand("aggregate", "Grow a fractal aggregate of N spheres; write its sphere file or build it");
    {
        FractalAggregateRequest& rq = aggregate.request;
        aggregateCmd->add_option("N", rq.count, "Number of monomers")->required()->check(countOfOne);
        aggregateCmd->add_option("--df", rq.fractalDimension, "Fractal dimension Df (default 1.8)");
        aggregateCmd->add_option("--kf", rq.prefactor, "Prefactor kf (default 1.3)");
        aggregateCmd->add_option("--radius", rq.radius, "Monomer radius a, or the geometric mean radius (default 1)");
        aggregateCmd->add_option("--sigma", rq.radiusSpread,
                                 "Geometric standard deviation of lognormal radii (default 1: equal monomers)");
        aggregateCmd->add_option("--overlap", rq.overlap,
                                 "Contact at (ri + rj)(1 - F) between centres (default 0: touching)");
        aggregateCmd->add_option("--method", aggregate.method, "cc: cluster-cluster (default), pc: particle-cluster")
            ->check(CLI::IsMember({"cc", "pc"}));
        aggregateCmd->add_option("--seed", aggregate.seed, "Seed (default: a fresh one, reported)");
        aggregateCmd->add_option("-o,--output", aggregate.output, "Sphere file (default: standard output)");
        aggregateCmd
            ->add_option("--format", aggregate.format,
                         "aggregate: the Aggregate figure's file (default); xyzr: x y z r lines")
            ->check(CLI::IsMember({"aggregate", "xyzr"}));
        aggregateCmd->add_option("--composition", aggregate.composition, "Composition of the monomers (default 1)")
            ->check(CLI::Range(1, 255));
        aggregateCmd->add_option("--build", aggregate.build, "Also build the target and write its shape file here");
        aggregateCmd
            ->add_option("--dipoles-per-diameter", aggregate.dipolesPerDiameter,
                         "Dipoles across a monomer of radius a, for --build")
            ->check(positiveNumber);
        aggregateCmd->add_option("--vtk", aggregate.vtk, "With --build: also write the VTK series PREFIX");
        aggregateCmd->add_flag("-q,--quiet", common.quiet, "No statistics");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::string names;
        for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
            names += (names.empty() ? "" : ", ") + sub->get_name();
        // Without a sub-command CLI11 says only that one is required.
        const bool none = app.get_subcommands().empty();
        const std::string first = argc > 1 ? argv[1] : "";
        if (none && !first.empty() && first[0] != '-')
            std::fprintf(stderr, "ddatarget: %s is no sub-command; the sub-commands are %s.\n", first.c_str(),
                         names.c_str());
        else if (none)
            std::fprintf(stderr, "ddatarget: a sub-command is needed: %s.\n", names.c_str());
        else
            std::fprintf(stderr, "ddatarget: %s\n", e.what());
        std::fprintf(stderr, "Run 'ddatarget --help' or 'ddatarget COMMAND --help' for the options.\n");
        return ExitUsage;
    }

    if (streamFlag->count() > 0 && ((!build.vtk.empty() && build.vtkFormat == "ascii") || build.format == "adda")) {
        std::fprintf(stderr, "ddatarget: --stream writes shape files, HDF5 files and the binary VTK file: it takes "
                             "neither --vtk-format ascii nor --format adda.\n");
        return ExitUsage;
    }
    if (common.threads > 0) SetThreadCount(common.threads);

    libraryLines.passThrough = common.verbose;
    SetMessageSink(KeepLine, &libraryLines);

    int status = ExitDone;
    if (buildCmd->parsed())
        status = RunBuild(common, build);
    else if (checkCmd->parsed())
        status = RunCheck(common, strict);
    else if (aggregateCmd->parsed())
        status = RunAggregate(common, aggregate);
    else
        status = RunInfo(common, info);

    SetMessageSink(nullptr, nullptr);
    return status;
}

// An allocation that fails anywhere is one line and status 1, after the
// stack is unwound: a file being written keeps its previous contents.
int main(int argc, char** argv)
{
    return RunReportingOutOfMemory("ddatarget", 1, [&] { return Run(argc, argv); });
}
