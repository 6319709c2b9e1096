// The playground's binding: what the page asks of the libraries, in the
// shapes a script can use (typed arrays, plain objects, strings). One target
// is kept between calls, so that the downloads write the target last built.
// The page shows the library's texts of the request (the failure, its caret,
// the warnings, the program listing) as they come.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/Vect3.h"
#include "shapegen/AddaWriter.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/Keywords.h"
#include "shapegen/Opcode.h"
#include "shapegen/RequestText.h"
#include "shapegen/SiteRule.h"
#include "shapegen/TargetLimits.h"
#include "shapegen/TargetMeasures.h"
#include "shapegen/TargetRequest.h"
#include "shapegen/TargetVti.h"

using emscripten::val;

namespace {

// Downloads are written here and read back: the writers are the library's.
const char* const DownloadPath = "/tmp/playground-download";

std::unique_ptr<ConstructTarget> current; // built and completed, or null
std::string currentText;                  // its heading: the trimmed string and the site rule

// Collects every library message of one call, with its kind.
class MessageCapture {
public:
    MessageCapture() { SetTypedMessageSink(&MessageCapture::Collect, this); }
    ~MessageCapture() { SetTypedMessageSink(nullptr, nullptr); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    const std::string& Text() const { return text; }
    // [{ kind ("error", "warning", "progress", "note"), text }, ...]
    val Typed() const
    {
        val all = val::array();
        for (const auto& m : messages) {
            val o = val::object();
            o.set("kind", std::string(MessageKindName(m.first)));
            o.set("text", m.second);
            all.call<void>("push", o);
        }
        return all;
    }
    void Clear()
    {
        text.clear();
        messages.clear();
    }

private:
    static void Collect(void* context, MessageKind kind, const char* line)
    {
        MessageCapture* self = static_cast<MessageCapture*>(context);
        self->text.append(line);
        self->messages.emplace_back(kind, line);
    }
    std::string text;
    std::vector<std::pair<MessageKind, std::string>> messages;
};

// A copy: a view into the module's memory would go stale when it grows.
template <typename T> val CopyToArray(const char* type, const std::vector<T>& v)
{
    val array = val::global(type).new_(v.size());
    if (!v.empty()) array.call<void>("set", val(emscripten::typed_memory_view(v.size(), v.data())));
    return array;
}

template <typename T> val Triple(const T& v)
{
    val a = val::array();
    for (int i = 0; i < 3; ++i) a.call<void>("push", static_cast<double>(v[i]));
    return a;
}

template <typename T> val ArrayOf(const std::vector<T>& v)
{
    val a = val::array();
    for (const T& x : v) a.call<void>("push", x);
    return a;
}

// The line as the page shows it: every line end a blank, so that places in
// it are the places typed.
std::string ShownLine(const std::string& text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

// The request's report as a plain object. Positions are offsets into the
// text as given (the report counts in the trimmed text); the warnings are
// every warning of the request.
val ReportObject(const std::string& text, const TargetResult& result)
{
    const CheckReport& report = result.report;
    const size_t lead = text.find_first_not_of(" \t\r\n") == std::string::npos ? 0 : text.find_first_not_of(" \t\r\n");
    val r = val::object();
    r.set("text", report.text);
    val failure = val::object();
    failure.set("failed", result.failure.kind == RequestParse);
    if (result.failure.kind == RequestParse) {
        RequestFailure typed = result.failure;
        typed.position += lead;
        const ParseFailureLines parts = ParseFailureParts(ShownLine(text), typed);
        failure.set("position", static_cast<double>(typed.position));
        failure.set("expected", typed.expected);
        failure.set("detail", typed.detail);
        failure.set("headline", parts.headline);
        failure.set("line", parts.line);
        failure.set("caret", parts.caret);
        failure.set("why", parts.why);
    }
    r.set("failure", failure);
    std::vector<std::string> warnings;
    for (const RequestWarning& w : result.warnings) warnings.push_back(w.text);
    r.set("warnings", ArrayOf(warnings));
    r.set("bounded", report.bounds == BoundsBounded);
    r.set("unbounded", report.bounds == BoundsUnbounded);
    if (report.bounds == BoundsBounded) {
        r.set("lo", Triple(report.lo));
        r.set("hi", Triple(report.hi));
    }
    r.set("listing", ProgramListing(report, "give the limits"));
    val items = val::array();
    for (const CheckedItem& item : report.items) {
        val o = val::object();
        o.set("kind", item.kind == CheckedItem::Figure        ? "figure"
                      : item.kind == CheckedItem::SetOperator ? "set"
                                                              : "statement");
        o.set("name", item.name);
        o.set("position", static_cast<double>(lead + item.position));
        o.set("orientation", item.orientation);
        o.set("numbers", ArrayOf(item.numbers));
        o.set("words", ArrayOf(item.words));
        val operators = val::array();
        for (const CheckedOperator& op : item.operators) {
            val p = val::object();
            p.set("keyword", op.keyword);
            p.set("axis", op.axis);
            p.set("numbers", ArrayOf(op.numbers));
            operators.call<void>("push", p);
        }
        o.set("operators", operators);
        o.set("material", Triple(item.material));
        items.call<void>("push", o);
    }
    r.set("items", items);
    return r;
}

// The request of the page: its text (line ends as blanks) within "auto"
// (or empty: the bounds widened by one), "N" or "X0:X1,Y0:Y1,Z0:Z1".
// False with the reason when the limits do not read.
bool PageRequest(const std::string& text, const std::string& limitsText, RequestStage stage, TargetRequest& request,
                 std::string& reason, const std::string& sites = SiteRuleName(SitesCentre))
{
    request.text = ShownLine(text);
    request.stage = stage;
    if (!SiteRuleFromName(sites, request.sampling)) {
        reason = "Sites: " + SiteRuleNames() + ", not " + sites + ".";
        return false;
    }
    if (limitsText.empty() || limitsText == "auto") return true;
    request.hasLimits = true;
    return ParseLimits(limitsText, request.limits, reason);
}

// The largest scanned box, in lattice cells, the page builds: a box
// filled with dipoles within it stays inside the module's 2 GiB of memory
// with room for the copies the page draws (65 million dipoles were the most
// that built). The page states it (index.html) and the README documents it.
const double PageCellLimit = 60000000.0;

// A whole number with a comma between groups of three digits, as the page writes counts.
std::string Grouped(double v)
{
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", v);
    std::string d(digits), out;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) out += ',';
        out += d[i];
    }
    return out;
}

// Whether the box the scan covers within the limits (it always holds the
// origin) is within the page's limit; false with the reason, naming it.
bool WithinPageLimit(const TargetLimits& limits, std::string& reason)
{
    double cells = 1.0;
    double extent[3];
    for (size_t k = 0; k < 3; ++k) {
        const double lo = std::min(0.0, std::trunc(limits.minn[k]));
        const double hi = std::max(0.0, std::floor(limits.maxx[k]));
        extent[k] = std::isfinite(lo) && std::isfinite(hi) ? hi - lo + 1.0 : HUGE_VAL;
        cells *= extent[k];
    }
    if (cells <= PageCellLimit) return true;
    char text[512];
    const int side = static_cast<int>(std::cbrt(PageCellLimit));
    std::snprintf(text, sizeof text,
                  "The target needs a box of %.0f x %.0f x %.0f = %s lattice cells, more than this page's limit of %s "
                  "cells (about %d x %d x %d): give smaller limits, or build it with ddatarget.",
                  extent[0], extent[1], extent[2], Grouped(cells).c_str(), Grouped(PageCellLimit).c_str(), side, side,
                  side);
    reason = text;
    return false;
}

// The same for a request, before it builds: its check (no target, no
// memory of the target's size) gives the limits it would be built within.
// A request that fails its check goes on, and its build says why; the
// check's messages are dropped when it does (the build repeats them).
bool WithinPageLimit(const TargetRequest& request, std::string& reason, MessageCapture& capture)
{
    TargetRequest plan = request;
    plan.stage = StageCheck;
    const TargetResult planned = RunTargetRequest(plan);
    if (planned.Ok() && planned.limitsChosen && !WithinPageLimit(planned.limits, reason)) return false;
    capture.Clear();
    return true;
}

// What a library writer wrote to the download file; empty when it failed.
template <typename Writer> std::string WrittenText(Writer write)
{
    std::string text;
    if (write(DownloadPath)) {
        std::ifstream in(DownloadPath, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::remove(DownloadPath);
    return text;
}

} // namespace

// build(text, limits) -> { ok, check (the report, its warnings those of the
// build too), count, xyz (Int16Array, three per dipole, lattice units as
// scanned), comp (Uint8Array, the composition triple of each dipole), min,
// max (the box of the dipoles), limits, reason (why it was not built: the
// library's sentence), messages (the library's lines) }.
// limits: "auto", "N" or "X0:X1,Y0:Y1,Z0:Z1"; sites: the site rule's name
// ("centre" or "truncated", SiteRule.h).
val Build(const std::string& text, const std::string& limitsText, const std::string& sites)
{
    MessageCapture capture;
    val result = val::object();
    result.set("ok", false);
    current.reset();
    TargetRequest request;
    std::string reason;
    if (PageRequest(text, limitsText, StageBuild, request, reason, sites) &&
        WithinPageLimit(request, reason, capture)) {
        TargetResult r = RunTargetRequest(request);
        result.set("check", ReportObject(text, r));
        const TargetLimits& limits = r.limits;
        if (r.limitsChosen)
            result.set("limits", ArrayOf(std::vector<double>{limits.minn[0], limits.minn[1], limits.minn[2],
                                                             limits.maxx[0], limits.maxx[1], limits.maxx[2]}));
        if (!r.Ok()) {
            reason = FailureText(r, "");
        } else {
            const ConstructTarget& target = *r.target;
            const std::vector<DipoleIndexed>& dipoles = target.Dipoles();
            std::vector<int16_t> xyz(3 * dipoles.size());
            std::vector<uint8_t> comp(3 * dipoles.size());
            // The completed target's points start at 1; the page draws them
            // where they were scanned (shifted back by the scan's lower
            // corner), in the box of those points (the completed target's
            // upper corner is that of its FFT box).
            const Vect3<short int>& lo = target.GetMinnJ();
            Vect3<short int> min(0, 0, 0), max(0, 0, 0);
            for (size_t i = 0; i < dipoles.size(); ++i) {
                const DipoleIndexed& d = dipoles[i];
                const int p[3] = {d.X(), d.Y(), d.Z()};
                for (size_t k = 0; k < 3; ++k) {
                    const short int v = static_cast<short int>(p[k] + lo[k] - 1);
                    xyz[3 * i + k] = v;
                    if (i == 0 || v < min[k]) min[k] = v;
                    if (i == 0 || v > max[k]) max[k] = v;
                }
                comp[3 * i] = d.mx;
                comp[3 * i + 1] = d.my;
                comp[3 * i + 2] = d.mz;
            }
            result.set("count", static_cast<double>(dipoles.size()));
            result.set("xyz", CopyToArray("Int16Array", xyz));
            result.set("comp", CopyToArray("Uint8Array", comp));
            result.set("min", Triple(min));
            result.set("max", Triple(max));
            current = std::move(r.target);
            currentText = r.heading;
            result.set("ok", true);
        }
    }
    result.set("reason", reason);
    result.set("messages", capture.Text());
    result.set("typed", capture.Typed());
    return result;
}

// check(text) -> the report of the string as read: text (trimmed), items
// (the program as written), failure, warnings, bounds (lo, hi), listing.
val Check(const std::string& text)
{
    MessageCapture capture;
    TargetRequest request;
    std::string reason;
    PageRequest(text, "auto", StageCheck, request, reason);
    val result = ReportObject(text, RunTargetRequest(request));
    result.set("messages", capture.Text());
    return result;
}

// The shape file of the target last built, completed for a solver and
// headed by its construction string; empty when there is none.
std::string ShapeFile()
{
    if (!current) return std::string();
    MessageCapture capture;
    return WrittenText([](const char* path) { return current->Save(path); });
}

// The target last built in the ADDA solver's text format: { text, messages }
// (text empty, with the reason, when there is none or the format cannot
// hold it).
val Adda()
{
    MessageCapture capture;
    val result = val::object();
    std::string text;
    if (!current)
        MessageText("No target has been built.\n");
    else if (!AddaHoldsTarget(*current))
        MessageTextOf(MessageError, (std::string(AddaRefusal()) + "\n").c_str());
    else
        text = WrittenText([](const char* path) { return SaveAdda(*current, path, currentText); });
    result.set("text", text);
    result.set("messages", capture.Text());
    return result;
}

// The target last built as a VTK ImageData file, as `ddatarget build --vtk`
// writes it (uncompressed: the page has no zlib, as a pipe gets it):
// { bytes (Uint8Array, empty when there is none), messages }.
val Vti()
{
    MessageCapture capture;
    val result = val::object();
    std::string bytes;
    if (!current)
        MessageText("No target has been built.\n");
    else
        bytes = WrittenText([](const char* path) { return SaveVti(*current, path); });
    result.set("bytes", val::global("Uint8Array")
                            .new_(emscripten::typed_memory_view(bytes.size(),
                                                                reinterpret_cast<const unsigned char*>(bytes.data()))));
    result.set("messages", capture.Text());
    return result;
}

// info(dipoleSize, wavelength, indices, shadows) -> what `ddatarget info`
// reports of the target last built, by the same operation: { ok, json (its
// --json text), text (its lines), messages }. dipoleSize <= 0: lattice
// units; wavelength <= 0: none; indices: [re, im] pairs; shadows: whether
// to rasterize the shadows (their mean over all directions). Null when no
// target is built.
val Info(double dipoleSize, double wavelength, val indicesArray, bool shadows)
{
    if (!current) return val::null();
    MessageCapture capture;
    MeasureRequest request;
    request.dipoleSize = dipoleSize > 0.0 ? dipoleSize : 0.0;
    request.wavelength = wavelength > 0.0 ? wavelength : 0.0;
    request.shadows = shadows;
    const unsigned n = indicesArray.isArray() ? indicesArray["length"].as<unsigned>() : 0;
    for (unsigned i = 0; i < n; ++i)
        request.indices.emplace_back(indicesArray[i][0].as<double>(), indicesArray[i][1].as<double>());
    TargetMeasures measures;
    val r = val::object();
    const bool ok = MeasureTarget(*current, request, measures);
    r.set("ok", ok);
    if (ok) {
        r.set("json", InfoJson(measures));
        r.set("text", InfoText(measures));
    }
    r.set("messages", capture.Text());
    return r;
}

// Every registered figure name, in ascending order.
val FigureNames() { return ArrayOf(Figure::RegisteredNames()); }

// The keywords of the language beside the figures, by kind.
val Keywords()
{
    val words = val::object();
    std::vector<std::string> operators, statements, sets;
    for (int k = 0; k < FigureOperatorEnd; ++k)
        operators.push_back(FigureOperatorInfo(static_cast<FigureOperatorKind>(k)).keyword);
    for (int k = 0; k < StatementEnd; ++k) statements.push_back(StatementInfo(static_cast<StatementKind>(k)).keyword);
    words.set("operators", ArrayOf(operators));
    words.set("statements", ArrayOf(statements));
    for (int k = 0; k < OpcodeKindEnd; ++k) {
        const OpcodeRow& row = OpcodeInfo(static_cast<OpcodeKind>(k));
        if (row.operands > 0) sets.push_back(row.keyword);
    }
    words.set("sets", ArrayOf(sets));
    return words;
}

EMSCRIPTEN_BINDINGS(playground)
{
    emscripten::function("build", &Build);
    emscripten::function("check", &Check);
    emscripten::function("shapeFile", &ShapeFile);
    emscripten::function("adda", &Adda);
    emscripten::function("vti", &Vti);
    emscripten::function("info", &Info);
    emscripten::function(
        "pageCellLimit", +[] { return PageCellLimit; });
    emscripten::function("figureNames", &FigureNames);
    emscripten::function("keywords", &Keywords);
}
