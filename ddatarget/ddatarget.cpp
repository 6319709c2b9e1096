// The users' front door: one target per command.
//
//   ddatarget build TEXT [-o FILE] [--vtk NAME [--vtk-format binary|ascii]] [--format shape|adda] [--stream]
//                   [--limits L]
//   ddatarget check TEXT [--strict] [--limits L]
//   ddatarget info TEXT [--dipole-size D | --volume V | --equivalent-radius A [--wavelength L [--m RE[,IM]]...]]
//                  [--direction X,Y,Z]... [--json] [--limits L]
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

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "General/Messages.h"
#include "General/TextInput.h"
#include "General/Threads.h"
#include "shapegen/AddaWriter.h"
#include "shapegen/ConstructCheck.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetInfo.h"
#include "shapegen/TargetLimits.h"
#include "shapegen/TargetMeasures.h"
#include "shapegen/TargetVti.h"

#ifndef DDA_VERSION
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
    bool json = false;
};

// The library's lines are kept while it works: they are shown when the
// work fails (they say why) or with --verbose, never as progress noise.
struct LibraryLines {
    std::string text;
    bool passThrough = false;
};

void KeepLine(void* context, const char* text)
{
    LibraryLines* lines = static_cast<LibraryLines*>(context);
    if (lines->passThrough)
        std::fputs(text, stderr);
    else
        lines->text += text;
}

LibraryLines libraryLines;

void Error(const std::string& text) { std::fprintf(stderr, "ddatarget: %s\n", text.c_str()); }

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
            if (drawn) std::fprintf(stderr, "\r%*s\r", width + 16, "");
            drawn = false;
            return;
        }
        const int filled = static_cast<int>(fraction * width);
        std::fprintf(stderr, "\rbuilding [%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                     std::string(static_cast<size_t>(width - filled), '.').c_str(), static_cast<int>(fraction * 100.0));
        std::fflush(stderr);
        drawn = true;
    }

private:
    static const int width = 40;
    bool drawn = false;
};

// Reads TEXT: the string itself, or the lines of @FILE joined without their
// line ends (as ConstructTarget::FromFile joins them).
bool ReadText(const std::string& argument, std::string& text)
{
    if (argument.empty() || argument[0] != '@') {
        text = argument;
        return true;
    }
    const std::string name = argument.substr(1);
    PathKind kind = PathMissing;
    FILE* f = OpenRegularFile(name.c_str(), kind);
    if (f == nullptr) {
        Error("cannot open " + name + ": " +
              (kind == PathMissing ? std::string(std::strerror(errno)) : std::string("it is ") + PathKindText(kind)) +
              ".");
        return false;
    }
    text.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF)
        if (c != '\n' && c != '\r') text += static_cast<char>(c);
    const bool failed = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        Error("cannot read " + name + ": " + std::strerror(readErrno) + ".");
        return false;
    }
    return true;
}

// The string with a caret under the position, and what was expected there.
void ShowParseFailure(const CheckReport& report)
{
    std::fprintf(stderr, "ddatarget: the construction string does not parse (column %zu):\n",
                 report.failure.position + 1);
    std::fprintf(stderr, "  %s\n  %s^\n", report.text.c_str(), std::string(report.failure.position, ' ').c_str());
    std::string why = report.failure.expected.empty() ? "" : "Expected " + report.failure.expected + " here.";
    if (!report.failure.detail.empty()) why += (why.empty() ? "" : " ") + report.failure.detail;
    std::fprintf(stderr, "  %s\n", why.c_str());
}

void ShowWarnings(const CheckReport& report)
{
    for (const std::string& w : report.warnings) std::fprintf(stderr, "ddatarget: warning: %s\n", w.c_str());
}

std::string LimitsText(const TargetLimits& l)
{
    char buf[256];
    std::snprintf(buf, sizeof(buf), "%g:%g,%g:%g,%g:%g", l.minn[0], l.maxx[0], l.minn[1], l.maxx[1], l.minn[2],
                  l.maxx[2]);
    return buf;
}

// The limits of the target: explicit, or its bounds widened by one.
bool ChooseLimits(const CommonOptions& common, const CheckReport& report, TargetLimits& limits, int& status)
{
    if (!common.limits.empty()) {
        std::string error;
        if (!ParseLimits(common.limits, limits, error)) {
            Error(error);
            status = ExitUsage;
            return false;
        }
        return true;
    }
    const BoundsKind bounds = AutomaticLimits(report, limits);
    if (bounds == BoundsUnbounded) {
        Error("the target is not bounded (a NOT or a plane reaches everywhere): give its limits with --limits.");
        status = ExitFailed;
        return false;
    }
    if (bounds != BoundsBounded) {
        // It does not parse: MakeTarget says why.
        limits.minn.Set(-1, -1, -1);
        limits.maxx.Set(1, 1, 1);
    }
    return true;
}

// Checks the string, chooses its limits and parses it; null (with its
// messages shown and status set) when it cannot be parsed. report receives
// the check of the string.
std::unique_ptr<ConstructTarget> ParseTarget(const CommonOptions& common, CheckReport& report, int& status)
{
    report = CheckConstruction(common.text);
    libraryLines.text.clear();
    TargetLimits limits;
    if (!ChooseLimits(common, report, limits, status)) return nullptr;
    std::unique_ptr<ConstructTarget> made(new ConstructTarget(nullptr, limits.minn, limits.maxx));
    ConstructTarget& target = *made;
    if (report.failure.failed) {
        ShowParseFailure(report);
        status = ExitFailed;
        return nullptr;
    }
    if (!common.quiet) ShowWarnings(report);
    if (!target.FromString(common.text)) {
        if (target.GetStatus() == ConstructorWrongLimits) {
            libraryLines.text.clear();
            Error("the limits " + LimitsText(limits) +
                  " cannot be held by a target: a box of at most 32767 points per axis, coordinates within "
                  "+-32767 and at most 2^31 - 1 cells.");
        } else {
            ShowLibraryLines();
            Error("the construction string was refused.");
        }
        status = ExitFailed;
        return nullptr;
    }
    return made;
}

// Parses, builds and completes the target; null (with its messages shown
// and status set) when it cannot be made.
std::unique_ptr<ConstructTarget> MakeTarget(const CommonOptions& common, CheckReport& report, int& status)
{
    std::unique_ptr<ConstructTarget> made = ParseTarget(common, report, status);
    if (!made) return nullptr;
    ConstructTarget& target = *made;
    const bool explicitLimits = !common.limits.empty();
    ProgressBar bar;
    if (!common.quiet && ::isatty(STDERR_FILENO)) target.SetProgress([&bar](double f) { bar(f); });
    const bool built = target.Build();
    target.SetProgress(nullptr);
    if (!built) {
        ShowLibraryLines();
        Error("the target could not be built.");
        status = ExitFailed;
        return nullptr;
    }
    if (explicitLimits && !common.quiet) {
        const std::string sides = TouchedLimits(target);
        if (!sides.empty())
            std::fprintf(stderr, "ddatarget: warning: the target touches the limits at %s; it may be clipped there.\n",
                         sides.c_str());
    }
    target.PostBuild();
    libraryLines.text.clear();
    return made;
}

// Standard output as a file name for the library's writers.
const char* const standardOutput = "/dev/stdout";

// The shape file of the completed target written in x-slabs: memory for a
// slab, not for the target, and the count line from a counting pass.
int RunStreamedBuild(const CommonOptions& common, const BuildOptions& options)
{
    int status = ExitDone;
    CheckReport report;
    const std::unique_ptr<ConstructTarget> parsed = ParseTarget(common, report, status);
    if (!parsed) return status;
    ConstructTarget& target = *parsed;
    target.Headings() = report.text;
    const bool toStdout = options.output.empty() || options.output == "-";
    const std::string output = toStdout ? standardOutput : options.output;
    std::fflush(stdout);
    errno = 0;
    if (!target.SaveCompletedStreamed(output.c_str())) {
        // The writer's own line says less than ours.
        const int saveErrno = errno;
        Error("cannot write " + (toStdout ? std::string("standard output") : options.output) + ": " +
              std::strerror(saveErrno != 0 ? saveErrno : EIO) + ".");
        return ExitFailed;
    }
    libraryLines.text.clear();
    if (!common.quiet && !toStdout)
        std::fprintf(stderr, "ddatarget: %zu dipoles written to %s.\n", static_cast<size_t>(target.Nat0()),
                     options.output.c_str());
    return ExitDone;
}

// The binary VTK file of --vtk NAME: NAME.vti (NAME itself when it ends so).
std::string VtiName(const std::string& name)
{
    const std::string suffix = ".vti";
    const bool has =
        name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    return has ? name : name + suffix;
}

int RunBuild(const CommonOptions& common, const BuildOptions& options)
{
    if (options.stream) return RunStreamedBuild(common, options);
    int status = ExitDone;
    CheckReport report;
    const std::unique_ptr<ConstructTarget> made = MakeTarget(common, report, status);
    if (!made) return status;
    ConstructTarget& target = *made;
    target.Headings() = report.text;

    if (options.format == "adda" && target.Ianiso() == TargetIsAnisotropic) {
        Error("the target is anisotropic (its composition differs by direction), and the ADDA format holds one "
              "composition per dipole: write it as a shape file.");
        return ExitFailed;
    }
    const bool toStdout = options.output.empty() || options.output == "-";
    const std::string output = toStdout ? standardOutput : options.output;
    std::fflush(stdout);
    errno = 0;
    const size_t writerLines = libraryLines.text.size();
    const bool written =
        options.format == "adda" ? SaveAdda(target, output.c_str(), report.text) : target.Save(output.c_str());
    const int saveErrno = errno;
    if (!written) {
        // The writer's own line says less than ours.
        Error("cannot write " + (toStdout ? std::string("standard output") : options.output) + ": " +
              std::strerror(saveErrno != 0 ? saveErrno : EIO) + ".");
        return ExitFailed;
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
            const int vtkErrno = errno;
            Error("cannot write the VTK file " + name + ": " + std::strerror(vtkErrno != 0 ? vtkErrno : EIO) + ".");
            return ExitFailed;
        }
    }
    if (!options.vtk.empty() && options.vtkFormat == "ascii") {
        errno = 0;
        if (!target.SaveVtr(options.vtk)) {
            const int vtkErrno = errno;
            Error("cannot write the VTK series " + options.vtk + ": " + std::strerror(vtkErrno != 0 ? vtkErrno : EIO) +
                  ".");
            return ExitFailed;
        }
    }
    if (!common.quiet && !toStdout)
        std::fprintf(stderr, "ddatarget: %zu dipoles written to %s.\n", target.Dipoles().size(),
                     options.output.c_str());
    return ExitDone;
}

std::string Number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

std::string Numbers(const std::vector<double>& v, const char* separator)
{
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? separator : "") + Number(v[i]);
    return s;
}

int RunCheck(const CommonOptions& common, bool strict)
{
    TargetLimits limits;
    std::string error;
    if (!common.limits.empty() && !ParseLimits(common.limits, limits, error)) {
        Error(error);
        return ExitUsage;
    }
    CheckReport report = CheckConstruction(common.text);
    libraryLines.text.clear();
    if (report.failure.failed) {
        ShowParseFailure(report);
        return ExitFailed;
    }
    if (!common.limits.empty() && report.bounds == BoundsBounded) {
        const std::string sides = LimitsCuttingBounds(report.lo, report.hi, limits);
        if (!sides.empty())
            report.warnings.push_back("The target reaches beyond the limits " + LimitsText(limits) + " at " + sides +
                                      "; it will be clipped there.");
    }
    std::printf("string   %s\n", report.text.c_str());
    for (const CheckedItem& item : report.items) {
        if (item.kind == CheckedItem::SetOperator) {
            // The caret only introduces the statement printed next.
            if (item.name == ";")
                std::printf("end      ;\n");
            else if (item.name != "^")
                std::printf("set      %s\n", item.name.c_str());
            continue;
        }
        if (item.kind == CheckedItem::Statement) {
            std::printf("%-8s %s\n", item.name == "Clone" ? "clone" : "periodic", Numbers(item.numbers, " ").c_str());
            continue;
        }
        std::string line = "figure   " + item.name + "(";
        std::vector<std::string> parts;
        if (!item.orientation.empty()) parts.push_back(item.orientation);
        for (double v : item.numbers) parts.push_back(Number(v));
        for (const std::string& w : item.words) parts.push_back(w);
        for (size_t i = 0; i < parts.size(); ++i) line += (i ? "," : "") + parts[i];
        line += ")";
        std::printf("%s\n", line.c_str());
        for (const CheckedOperator& op : item.operators) {
            std::string args = op.axis;
            if (!op.axis.empty() && !op.numbers.empty()) args += ",";
            args += Numbers(op.numbers, ",");
            std::printf("  &%s(%s)\n", op.keyword.c_str(), args.c_str());
        }
        std::printf("  composition %u,%u,%u\n", item.material[0], item.material[1], item.material[2]);
    }
    const Vect3<int>& lo = report.lo;
    const Vect3<int>& hi = report.hi;
    if (report.bounds == BoundsBounded)
        std::printf("bounds   %d:%d,%d:%d,%d:%d\n", lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    else
        std::printf("bounds   unbounded (give --limits)\n");
    for (const std::string& w : report.warnings) std::printf("warning  %s\n", w.c_str());
    if (strict && !report.warnings.empty()) {
        Error(std::to_string(report.warnings.size()) + " warning" + (report.warnings.size() == 1 ? "" : "s") +
              ", which --strict makes errors.");
        return ExitFailed;
    }
    return ExitDone;
}

bool ParseIndex(const std::string& text, std::pair<double, double>& m)
{
    char* end = nullptr;
    m.first = std::strtod(text.c_str(), &end);
    m.second = 0.0;
    if (end == text.c_str()) return false;
    if (*end == ',') {
        const char* im = end + 1;
        m.second = std::strtod(im, &end);
        if (end == im) return false;
    }
    return *end == '\0' && std::isfinite(m.first) && std::isfinite(m.second);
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
        char end = 0;
        if (std::sscanf(text.c_str(), "%lf,%lf,%lf%c", &v[0], &v[1], &v[2], &end) != 3 ||
            !(std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) > 0.0) ||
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
    CheckReport report;
    const std::unique_ptr<ConstructTarget> made = MakeTarget(common, report, status);
    if (!made) return status;
    ConstructTarget& target = *made;
    MeasureRequest request;
    request.dipoleSize = options.dipoleSize;
    request.volume = options.volume;
    request.equivalentRadius = options.equivalentRadius;
    request.wavelength = options.wavelength;
    request.indices = indices;
    request.directions = directions;
    TargetMeasures measures;
    if (!MeasureTarget(target, request, measures)) {
        ShowLibraryLines();
        return ExitFailed;
    }
    if (measures.sizing.hasIndex && indices.size() != measures.info.compositions.size() && !common.quiet)
        std::fprintf(stderr, "ddatarget: warning: %zu refractive indices for %zu compositions.\n", indices.size(),
                     measures.info.compositions.size());
    std::fputs((options.json ? InfoJson(measures) : InfoText(measures)).c_str(), stdout);
    return ExitDone;
}

void AddCommonOptions(CLI::App* app, CommonOptions& common)
{
    app->add_option("TEXT", common.text, "Construction string, or @FILE to read it from a file")->required();
    app->add_option("--limits", common.limits,
                    "Construction limits: N for -N..N, or X0:X1,Y0:Y1,Z0:Z1 (default: the target's bounds "
                    "widened by one)");
    app->add_flag("-q,--quiet", common.quiet, "No warnings and no progress");
    app->add_flag("-v,--verbose", common.verbose, "Show the library's own lines as they come");
    app->add_option("--threads", common.threads, "Threads to build with (default: the CPUs this process may use)")
        ->check(CLI::PositiveNumber);
    app->set_version_flag("--version", std::string("ddatarget ") + DDA_VERSION);
}

} // namespace

int main(int argc, char** argv)
{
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
    buildCmd->add_option("--format", build.format, "Output format: shape (the default) or adda")
        ->check(CLI::IsMember({"shape", "adda"}));
    CLI::Option* streamFlag =
        buildCmd->add_flag("--stream", build.stream,
                           "Write the shape file in x-slabs, without holding the whole target (for very large ones)");

    CLI::App* checkCmd = app.add_subcommand("check", "Parse only: print the program, its bounds and warnings");
    AddCommonOptions(checkCmd, common);
    checkCmd->add_flag("--strict", strict, "Warnings are errors (exit status 1)");

    CLI::App* infoCmd = app.add_subcommand("info", "Build and report counts, extents and sizing figures");
    AddCommonOptions(infoCmd, common);
    infoCmd->add_option("--dipole-size", info.dipoleSize, "Dipole size D (any length unit)")
        ->check(CLI::PositiveNumber);
    infoCmd->add_option("--wavelength", info.wavelength, "Wavelength, in the unit of D")->check(CLI::PositiveNumber);
    infoCmd->add_option("--m", info.indices, "Refractive index RE[,IM], once per composition in index order");
    infoCmd->add_option("--volume", info.volume, "Physical volume: the dipole size follows from it")
        ->check(CLI::PositiveNumber);
    infoCmd
        ->add_option("--equivalent-radius", info.equivalentRadius,
                     "Physical volume-equivalent radius: the dipole size follows from it")
        ->check(CLI::PositiveNumber);
    infoCmd->add_option("--direction", info.directions, "Also the projected area along X,Y,Z (repeatable)");
    infoCmd->add_flag("--json", info.json, "Report as JSON");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::fprintf(stderr, "ddatarget: %s\nRun 'ddatarget --help' or 'ddatarget COMMAND --help' for the options.\n",
                     e.what());
        return ExitUsage;
    }

    if (streamFlag->count() > 0 && (!build.vtk.empty() || build.format != "shape")) {
        std::fprintf(stderr,
                     "ddatarget: --stream writes shape files only: it takes neither --vtk nor --format adda.\n");
        return ExitUsage;
    }
    if (common.threads > 0) SetThreadCount(common.threads);
    std::string argument = common.text;
    if (!ReadText(argument, common.text)) return ExitFailed;

    libraryLines.passThrough = common.verbose;
    SetMessageSink(KeepLine, &libraryLines);

    int status = ExitDone;
    if (buildCmd->parsed())
        status = RunBuild(common, build);
    else if (checkCmd->parsed())
        status = RunCheck(common, strict);
    else
        status = RunInfo(common, info);

    SetMessageSink(nullptr, nullptr);
    return status;
}
