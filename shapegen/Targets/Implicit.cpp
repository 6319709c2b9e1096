/*
 * Decides membership by the sign of a formula given in quotes. ProcessParam reads the formula into
 * tape, which must happen before PostInit asks the tape for the figure's own-frame box. RowSpan
 * then shortens each lattice row with interval tests on the same tape, and the point tests
 * evaluate it at single positions.
 */
#include "shapegen/Targets/Implicit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "General/Messages.h"

REGISTER_FIGURE(Implicit)

namespace {

// Own-frame reach of the bound's search: beyond every lattice coordinate.
const double searchReach = 65536.0;

} // namespace

// Returns a pointer to the figure's ')', or null after a message. parserCurPos moves along with
// the reading, so that on failure it marks the place in text where reading stopped.
const char* Implicit::ProcessParam(const char* text)
{
    parserCurPos = 0;
    param.clear();
    const char* rest = ProcessOrientation(text);
    if (rest == nullptr) return nullptr;
    const char* p = rest;
    while (*p == ' ') ++p;
    parserCurPos = static_cast<size_t>(p - text);
    if (*p != '"') {
        Message("Implicit::ProcessParam. The expression must be given in double quotes.\n");
        return nullptr;
    }
    const char* close = std::strchr(p + 1, '"');
    if (close == nullptr) {
        Message("Implicit::ProcessParam. The expression's closing quote is missing.\n");
        return nullptr;
    }
    const size_t length = static_cast<size_t>(close - (p + 1));
    if (length > MaxExpressionLength) {
        Message("Implicit::ProcessParam. The expression is longer than %zu characters.\n", MaxExpressionLength);
        return nullptr;
    }
    expression.assign(p + 1, length);
    wordTexts.clear();
    wordTexts.emplace_back("\"" + expression + "\"", static_cast<size_t>(p - text));
    size_t at = 0;
    std::string why;
    if (!tape.Parse(expression, at, why)) {
        // Parse counts from the expression's first character, so the part before it is added: with
        // the opening quote at offset 2 and at = 4, the cursor is 7 and the message says character
        // 5.
        parserCurPos = static_cast<size_t>(p + 1 - text) + at;
        Message("Implicit::ProcessParam. %s (character %zu of the expression)\n", why.c_str(), at + 1);
        return nullptr;
    }
    const char* end = close + 1;
    while (*end == ' ') ++end;
    parserCurPos = static_cast<size_t>(end - text);
    if (*end != ')') {
        Message("Implicit::ProcessParam. The figure's ')' must follow the expression.\n");
        return nullptr;
    }
    return end;
}

void Implicit::PostInit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    FigureOriented::PostInit(minn, maxx);
    bounded = tape.Bound(searchReach, extentLo, extentHi);
}

bool Implicit::IsPointInside(const Vect3<double>& p) const
{
    SampleScratch scratch;
    return IsPointInsideWith(p, scratch);
}

bool Implicit::IsPointInsideWith(const Vect3<double>& p, SampleScratch& scratch) const
{
    // A NaN compares false here, which puts the point outside.
    return tape.Evaluate(p, scratch.values) <= 0.0;
}

bool Implicit::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    if (!bounded) return false;
    lo = extentLo;
    hi = extentHi;
    return true;
}

bool Implicit::RowSpan(int x, int y, int& z0, int& z1) const
{
    if (!FigureOriented::RowSpan(x, y, z0, z1)) return false;
    // An empty row must stop here, or n below would be negative.
    if (z0 > z1) return false;
    Vect3<double> origin, step;
    RowLine(x, y, z0, origin, step);
    std::vector<ImplicitRange> ranges; // small: the tape's length
    ranges.reserve(tape.Tape().size());
    // The own-frame box of the row's sites z0 + a .. z0 + b, widened for the
    // rule's truncation and the rounding of the placement.
    const auto may = [&](int a, int b) {
        Vect3<double> lo, hi;
        for (size_t k = 0; k < 3; ++k) {
            const double u = origin[k] + a * step[k], v = origin[k] + b * step[k];
            const double room = 1e-6 * (1 + std::fmax(std::fabs(u), std::fabs(v)));
            lo[k] = std::fmin(u, v) - room;
            hi[k] = std::fmax(u, v) + room;
        }
        WidenForRule(lo, hi);
        return tape.MayHold(lo, hi, ranges);
    };
    const int n = z1 - z0;
    // One test of the whole row dismisses it before any piece is tried.
    if (!may(0, n)) return false;
    // The first and the last of up to eight pieces that may hold a point.
    const int pieces = std::min(8, n + 1);
    int first = -1, last = -1;
    for (int i = 0; i < pieces; ++i) {
        // Pieces meet without gap or overlap: 20 sites in 8 pieces give 0 to 1, 2 to 4, and at the
        // end 17 to 19. The product is taken in long long so that a long row cannot overflow.
        const int a = static_cast<int>(static_cast<long long>(n + 1) * i / pieces);
        const int b = static_cast<int>(static_cast<long long>(n + 1) * (i + 1) / pieces) - 1;
        if (a > b || !may(a, b)) continue;
        // Only the outer ends are trimmed: a piece ruled out between two others stays in the span,
        // so its points still need their own test.
        if (first < 0) first = a;
        last = b;
    }
    if (first < 0) return false;
    const int start = z0;
    z0 = start + first;
    z1 = start + last;
    return true;
}
