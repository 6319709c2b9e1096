#include "shapegen/TargetRequest.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "General/TextInput.h"
#include "General/Threads.h"
#include "shapegen/Constructor.h"
#include "shapegen/Figures/FigureFiled.h"
#include "shapegen/ParseRecord.h"
#include "shapegen/Program.h"
#include "shapegen/ProgramCode.h"
#include "shapegen/RequestText.h"
#include "shapegen/UnfitNumbers.h"

namespace {

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// The messages of the request are kept and passed on to the sink that was
// installed at the call.
struct Keeper {
    std::vector<LibraryMessage>* messages;
    MessageSinkScope* outer;
};

void Keep(void* context, MessageKind kind, const char* text)
{
    Keeper* k = static_cast<Keeper*>(context);
    LibraryMessage m;
    m.kind = kind;
    m.text = text;
    k->messages->push_back(std::move(m));
    k->outer->PassOn(kind, text);
}

// The process-wide thread count for the time of one request (0 keeps it).
class ThreadCountScope {
public:
    explicit ThreadCountScope(int n) : previous(GetThreadCount()), set(n > 0)
    {
        if (set) SetThreadCount(n);
    }
    ~ThreadCountScope()
    {
        if (set) SetThreadCount(previous);
    }
    ThreadCountScope(const ThreadCountScope&) = delete;
    ThreadCountScope& operator=(const ThreadCountScope&) = delete;

private:
    int previous;
    bool set;
};

// The string of a file; false with the reason in detail.
bool ReadRequestFile(const std::string& name, std::string& text, RequestFailure& failure)
{
    PathKind kind = PathMissing;
    FILE* f = OpenRegularFile(name.c_str(), kind);
    if (f == nullptr) {
        failure.kind = RequestUnreadable;
        failure.expected = "open";
        failure.detail = kind == PathMissing ? std::strerror(errno) : std::string("it is ") + PathKindText(kind);
        return false;
    }
    // The same bound as every other reader of the system: a file past it
    // (one that never ends, or a sparse one of gigabytes) is refused before
    // it is read, or when reading passes it.
    const size_t cap = LineReader::DefaultSizeCap;
    const auto tooLarge = [&]() {
        std::fclose(f);
        failure.kind = RequestUnreadable;
        failure.expected = "read";
        failure.detail = "it is larger than " + std::to_string(cap) + " bytes";
        text.clear();
        return false;
    };
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && static_cast<unsigned long long>(st.st_size) > cap) return tooLarge();
    text.clear();
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        text.append(chunk, n);
        if (text.size() > cap) return tooLarge();
    }
    const bool failed = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        failure.kind = RequestUnreadable;
        failure.expected = "read";
        failure.detail = std::strerror(readErrno);
        return false;
    }
    return true;
}

// "column N: ..." gives the place N - 1.
size_t PlaceOf(const std::string& warning)
{
    static const char prefix[] = "column ";
    if (warning.compare(0, sizeof prefix - 1, prefix) != 0) return RequestWarning::NoPosition;
    size_t n = 0, i = sizeof prefix - 1;
    if (i >= warning.size() || !std::isdigit(static_cast<unsigned char>(warning[i]))) return RequestWarning::NoPosition;
    for (; i < warning.size() && std::isdigit(static_cast<unsigned char>(warning[i])); ++i)
        n = n * 10 + static_cast<size_t>(warning[i] - '0');
    return n > 0 ? n - 1 : RequestWarning::NoPosition;
}

void Warn(TargetResult& result, RequestWarningKind kind, const std::string& text)
{
    RequestWarning w;
    w.kind = kind;
    w.text = text;
    w.position = kind == WarningCheck || kind == WarningComposition ? PlaceOf(text) : RequestWarning::NoPosition;
    result.warnings.push_back(std::move(w));
}

void Fail(TargetResult& result, RequestFailureKind kind, const std::string& detail = std::string())
{
    result.failure.kind = kind;
    result.failure.detail = detail;
    result.target.reset();
}

// Whether a figure's composition can show in the target: a figure under a
// NOT or on the right of an AND gives none (meant so), one on the right of
// an OR gives none either (the union takes its left side's: maybe not
// meant), the others do.
enum Showing { Shows, HiddenByOr, Hidden };

// The figures whose composition can show, as the one walk over the code
// finds them.
struct ShowingDomain {
    using Value = std::vector<size_t>;
    static constexpr bool checked = true;
    static constexpr bool rowSteps = false;
    std::vector<Showing>& showing;

    Value Leaf(size_t k)
    {
        if (k >= showing.size()) return {};
        showing[k] = Shows;
        return {k};
    }
    Value Not(const Value& a)
    {
        for (size_t f : a) showing[f] = Hidden;
        return {};
    }
    Value And(const Value& a, const Value& b)
    {
        for (size_t f : b) showing[f] = Hidden;
        return a;
    }
    Value Or(Value a, const Value& b)
    {
        for (size_t f : b)
            if (showing[f] == Shows) showing[f] = HiddenByOr;
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    Value Over(Value a, const Value& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

std::vector<Showing> FigureShowing(const Program& program)
{
    std::vector<Showing> showing(program.Figures().size(), Hidden);
    ShowingDomain domain{showing};
    const std::vector<Program::Instruction>& code = program.Code();
    std::vector<ShowingDomain::Value> stack(code.size() + 1);
    ShowingDomain::Value result;
    size_t depth = 0;
    WalkCode(code.data(), code.size(), domain, stack.data(), result, depth);
    return showing;
}

// A figure whose composition (named, or the default 1) reaches no dipole of
// the built target is warned: its points were all taken by others.
void WarnLostCompositions(const ConstructTarget& target, TargetResult& result)
{
    std::set<std::array<unsigned, 3>> present;
    for (const DipoleIndexed& d : target.Dipoles()) present.insert({d.mx, d.my, d.mz});
    const Program& program = target.GetConstructor()->GetProgram();
    const std::vector<Showing> showing = FigureShowing(program);
    for (const ParseRecord::TextEntry& entry : target.GetConstructor()->GetParseRecord().Texts()) {
        if (entry.kind != ParseRecord::TextEntry::FigureText || entry.figure >= showing.size()) continue;
        const Figure& figure = *program.Figures()[entry.figure];
        if (showing[entry.figure] == Hidden || dynamic_cast<const FigureFiled*>(&figure) != nullptr) continue;
        const Vect3<unsigned char>& m = figure.GetMaterial();
        if (present.count({m[0], m[1], m[2]}) != 0) continue;
        std::string text = "column " + std::to_string(entry.position + 1) + ": " + entry.name + ": its composition " +
                           std::to_string(m[0]) + "," + std::to_string(m[1]) + "," + std::to_string(m[2]) +
                           " reaches no dipole";
        if (showing[entry.figure] == HiddenByOr)
            text += "; an OR gives all its points the composition of its left side (OVER keeps each side's own)";
        Warn(result, WarningComposition, text + ".");
    }
}

// Parses, bounds, checks and (for a build) builds; the result's failure
// says where it stopped.
void Run(const TargetRequest& request, const std::string& given, TargetResult& result)
{
    const std::string text = JoinTextLines(given);
    // A NUL byte would end the text without a word.
    const size_t nul = FindNulByte(text);
    if (nul != std::string::npos) {
        result.text = text.substr(0, nul);
        Fail(result, RequestParse, "A NUL byte (character 0) stands here; nothing after it would be read.");
        result.failure.position = nul;
        result.failure.expected = "text";
        return;
    }
    result.target.reset(new ConstructTarget(nullptr));
    ConstructTarget& target = *result.target;
    target.SetSiteRule(request.sampling);
    target.ParseUnbound(text);
    result.report = CheckParsed(text, target);
    result.text = result.report.text;
    result.heading = SiteRuleHeading(result.text, request.sampling);
    if (result.report.failure.failed) {
        const ParseFailure& f = result.report.failure;
        Fail(result, RequestParse, f.detail);
        result.failure.position = f.position;
        result.failure.expected = f.expected;
        return;
    }
    if (target.GetStatus() != ConstructorNoError) return Fail(result, RequestRefused);
    for (const std::string& w : result.report.warnings) Warn(result, WarningCheck, w);

    if (request.hasLimits) {
        result.limits = request.limits;
    } else if (AutomaticLimits(result.report, result.limits) != BoundsBounded) {
        return Fail(result, RequestUnbounded);
    }
    result.limitsChosen = true;
    for (size_t k = 0; k < 3; ++k)
        if (!(result.limits.minn[k] < result.limits.maxx[k]))
            return Fail(result, RequestBadLimits, std::string(1, "xyz"[k]));
    const std::string misfit = ConstructTarget::BoxMisfit(result.limits.minn, result.limits.maxx);
    if (!misfit.empty()) return Fail(result, RequestTooLarge, misfit);
    if (request.hasLimits && result.report.bounds == BoundsBounded) {
        const std::string sides = LimitsCuttingBounds(result.report.lo, result.report.hi, result.limits);
        if (!sides.empty() && request.stage == StageCheck)
            Warn(result, WarningClipped, ClippedWarningText(result.limits, sides));
    }
    if (request.stage == StageCheck) {
        result.target.reset();
        return;
    }
    if (!target.SetLimits(result.limits.minn, result.limits.maxx)) return Fail(result, RequestTooLarge, misfit);
    target.Headings() = result.heading;
    if (request.stage == StageBind) return;

    ThreadCountScope threads(request.threads);
    target.SetProgress(request.progress);
    const bool built = target.Build();
    target.SetProgress(nullptr);
    if (!built) return Fail(result, target.OutOfMemory() ? RequestOutOfMemory : RequestBuildFailed);
    if (request.hasLimits) {
        const std::string sides = TouchedLimits(target);
        if (!sides.empty()) Warn(result, WarningTouches, TouchWarningText(sides));
    }
    if (target.Dipoles().empty() && !request.allowEmpty) return Fail(result, RequestEmpty);
    WarnLostCompositions(target, result);
    target.PostBuild();
    // The granules placed follow the string, before the site rule's mark.
    const std::string granules = target.GranulesHeading();
    if (!granules.empty()) result.heading = SiteRuleHeading(result.text + " " + granules, request.sampling);
    target.Headings() = result.heading;
}

} // namespace

std::string JoinTextLines(const std::string& text)
{
    std::string joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            joined += c;
            continue;
        }
        // A run of line ends is one break: a blank between two words.
        size_t next = i;
        while (next < text.size() && (text[next] == '\n' || text[next] == '\r')) ++next;
        if (!joined.empty() && next < text.size() && IsWordCharacter(joined.back()) && IsWordCharacter(text[next]))
            joined += ' ';
        i = next - 1;
    }
    return joined;
}

TargetResult RunTargetRequest(const TargetRequest& request)
{
    TargetResult result;
    Keeper keeper;
    keeper.messages = &result.messages;
    MessageSinkScope scope(&Keep, &keeper);
    keeper.outer = &scope;
    std::string text = request.text;
    result.file = request.file;
    if (!request.file.empty() && !ReadRequestFile(request.file, text, result.failure)) return result;
    Run(request, text, result);
    return result;
}
