// The playground's binding: what the page asks of the libraries, in the
// shapes a script can use (typed arrays, plain objects, strings). One target
// is kept between calls, so that the downloads write the target last built.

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
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "shapegen/Figures/Figure.h"
#include "web/AddaText.h"
#include "web/ErrorPosition.h"

using emscripten::val;

namespace {

// The shape file is written where the page's own files never are.
const char* const ShapeFilePath = "/tmp/playground-target.out";

// A construct target whose parsed program can be printed.
class PlaygroundTarget : public ConstructTarget {
public:
    PlaygroundTarget(const Vect3<double>& minn, const Vect3<double>& maxx) : ConstructTarget(nullptr, minn, maxx) {}
    std::string Program() const
    {
        std::ostringstream os;
        if (currentConstructor != nullptr) currentConstructor->Print(os);
        return os.str();
    }
};

std::unique_ptr<PlaygroundTarget> current;
bool currentBuilt = false;
std::string currentText;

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

val CopyToArray(const char* type, size_t n, const void* data)
{
    // A copy: a view into the module's memory would go stale when it grows.
    val array = val::global(type).new_(n);
    if (n == 0) return array;
    if (std::string(type) == "Int16Array")
        array.call<void>("set", val(emscripten::typed_memory_view(n, static_cast<const int16_t*>(data))));
    else
        array.call<void>("set", val(emscripten::typed_memory_view(n, static_cast<const uint8_t*>(data))));
    return array;
}

val Triple(double x, double y, double z)
{
    val a = val::array();
    a.call<void>("push", x);
    a.call<void>("push", y);
    a.call<void>("push", z);
    return a;
}

// Parses text within the limits into a fresh current target; the result
// object carries the status, the messages and the error's position.
bool ParseInto(const std::string& text, const Vect3<double>& minn, const Vect3<double>& maxx, val& result,
               const MessageCapture& capture)
{
    current = std::make_unique<PlaygroundTarget>(minn, maxx);
    currentBuilt = false;
    currentText = text;
    const bool ok = current->FromString(text);
    result.set("status", static_cast<int>(current->GetStatus()));
    result.set("program", current->Program());
    if (!ok) {
        result.set("ok", false);
        result.set("messages", capture.Text());
        result.set("errorPosition", ErrorPosition(text, capture.Text(), current->GetStatus()));
    }
    return ok;
}

Vect3<double> LimitCorner(const val& limits, int from)
{
    return Vect3<double>(limits[from].as<double>(), limits[from + 1].as<double>(), limits[from + 2].as<double>());
}

} // namespace

// build(text, [minx, miny, minz, maxx, maxy, maxz]) -> { ok, status, count,
// xyz (Int16Array, three per dipole, lattice units as scanned), comp
// (Uint8Array, the composition triple of each dipole), min, max (the box of
// the dipoles), program, messages, errorPosition (-1: none) }.
val Build(const std::string& text, const val& limits)
{
    MessageCapture capture;
    val result = val::object();
    result.set("errorPosition", -1);
    if (!ParseInto(text, LimitCorner(limits, 0), LimitCorner(limits, 3), result, capture)) return result;
    const bool ok = current->Build();
    const std::vector<DipoleIndexed>& dipoles = current->Dipoles();
    const size_t n = dipoles.size();
    std::vector<int16_t> xyz(3 * n);
    std::vector<uint8_t> comp(3 * n);
    for (size_t i = 0; i < n; ++i) {
        const DipoleIndexed& d = dipoles[i];
        xyz[3 * i] = d.X();
        xyz[3 * i + 1] = d.Y();
        xyz[3 * i + 2] = d.Z();
        comp[3 * i] = d.mx;
        comp[3 * i + 1] = d.my;
        comp[3 * i + 2] = d.mz;
    }
    if (ok) {
        const Vect3<short int>& lo = current->GetMinnJ();
        const Vect3<short int>& hi = current->GetMaxxJ();
        result.set("min", Triple(lo[0], lo[1], lo[2]));
        result.set("max", Triple(hi[0], hi[1], hi[2]));
        current->PostBuild();
        currentBuilt = true;
    }
    result.set("ok", ok);
    result.set("count", static_cast<double>(n));
    result.set("xyz", CopyToArray("Int16Array", xyz.size(), xyz.data()));
    result.set("comp", CopyToArray("Uint8Array", comp.size(), comp.data()));
    result.set("messages", capture.Text());
    return result;
}

// check(text) -> { ok, status, program (the tokens as read), warnings,
// errorPosition }. Parses only, within the limits +-64.
val Check(const std::string& text)
{
    MessageCapture capture;
    val result = val::object();
    result.set("errorPosition", -1);
    if (!ParseInto(text, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64), result, capture)) return result;
    result.set("ok", true);
    result.set("warnings", capture.Text());
    return result;
}

// The shape file of the target last built, completed for a solver and
// headed by its construction string; empty when there is none.
std::string ShapeFile()
{
    if (!currentBuilt) return std::string();
    MessageCapture capture;
    current->Headings() = currentText;
    if (!current->Save(ShapeFilePath)) return std::string();
    std::ifstream in(ShapeFilePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::remove(ShapeFilePath);
    return text.str();
}

// The target last built in the ADDA solver's text format; empty with the
// reason in `messages` when there is none or the format cannot hold it.
val Adda()
{
    val result = val::object();
    std::string text, reason;
    if (!currentBuilt)
        reason = "No target has been built.";
    else if (!WriteAddaText(*current, currentText, text, reason))
        text.clear();
    result.set("text", text);
    result.set("messages", reason);
    return result;
}

// Every registered figure name, in ascending order.
val FigureNames()
{
    val names = val::array();
    for (const std::string& name : Figure::RegisteredNames()) names.call<void>("push", name);
    return names;
}

// The keywords of the language beside the figures, by kind.
val Keywords()
{
    val words = val::object();
    val operators = val::array();
    for (const char* w : {StringShiftA, StringShiftB, StringRotate, StringCut, StringCompose})
        operators.call<void>("push", std::string(w));
    val statements = val::array();
    for (const char* w : {StringClone, StringPeriodic}) statements.call<void>("push", std::string(w));
    val sets = val::array();
    for (const char* w : {"AND", "OR", "NOT"}) sets.call<void>("push", std::string(w));
    words.set("operators", operators);
    words.set("statements", statements);
    words.set("sets", sets);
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
