// The playground's binding: what the page asks of the libraries, in the
// shapes a script can use (typed arrays, plain objects, strings). One target
// is kept between calls, so that the downloads write the target last built.
// The page shows the library's texts of the request (the failure, its caret,
// the warnings, the program listing) as they come.

#include <emscripten/bind.h>
#include <emscripten/val.h>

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
#include "shapegen/TargetRequest.h"

using emscripten::val;

namespace {

// Downloads are written here and read back: the writers are the library's.
const char* const DownloadPath = "/tmp/playground-download";

std::unique_ptr<ConstructTarget> current; // built and completed, or null
std::string currentText;                  // its heading: the trimmed string and the site rule

// Collects every library message of one call.
class MessageCapture {
public:
    MessageCapture() { SetMessageSink(&MessageCapture::Collect, &text); }
    ~MessageCapture() { SetMessageSink(nullptr, nullptr); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    const std::string& Text() const { return text; }

private:
    static void Collect(void* context, const char* line) { static_cast<std::string*>(context)->append(line); }
    std::string text;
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
    if (PageRequest(text, limitsText, StageBuild, request, reason, sites)) {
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
            for (size_t i = 0; i < dipoles.size(); ++i) {
                const DipoleIndexed& d = dipoles[i];
                xyz[3 * i] = d.X();
                xyz[3 * i + 1] = d.Y();
                xyz[3 * i + 2] = d.Z();
                comp[3 * i] = d.mx;
                comp[3 * i + 1] = d.my;
                comp[3 * i + 2] = d.mz;
            }
            result.set("count", static_cast<double>(dipoles.size()));
            result.set("xyz", CopyToArray("Int16Array", xyz));
            result.set("comp", CopyToArray("Uint8Array", comp));
            result.set("min", Triple(target.GetMinnJ()));
            result.set("max", Triple(target.GetMaxxJ()));
            current = std::move(r.target);
            currentText = r.heading;
            result.set("ok", true);
        }
    }
    result.set("reason", reason);
    result.set("messages", capture.Text());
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
    emscripten::function("figureNames", &FigureNames);
    emscripten::function("keywords", &Keywords);
}
