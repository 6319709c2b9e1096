/*
 * Compiles a formula in the coordinates of a point into a tape of steps and uses it to study the
 * region where the formula is at most 0. Parse hands the text to Reader, whose grammar methods
 * call one another by precedence and append a step after its operands, so that the root comes
 * last. Evaluate and Range run that same tape front to back with one slot per step, the first with
 * numbers at a point, the second with intervals over a box. MayHold reads from the interval
 * whether a box can be ruled out, and Bound asks it repeatedly to shrink a cube around the region.
 */
#include "shapegen/ImplicitExpression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "General/Definitions.h"
#include "General/TextInput.h"

namespace {

// What the parser and the range code need to know of an operation: the name it has in the text and
// how many operands it takes (0 for a variable).
struct OpInfo {
    const char* name;
    int arity;
};

// Looked up by the value of an ImplicitOp, so the order of the list must be the order of the enum.
const OpInfo opInfo[] = {
#define SHAPEGEN_IMPLICIT_OP_INFO(id, name, arity) {name, arity},
    SHAPEGEN_IMPLICIT_OPS(SHAPEGEN_IMPLICIT_OP_INFO)
#undef SHAPEGEN_IMPLICIT_OP_INFO
};

const double inf = std::numeric_limits<double>::infinity();

// Push folds constants with this and Evaluate falls back on it, so both follow the same
// arithmetic. A unary operation ignores b. Domain errors raise no failure: the logarithm of a
// negative number is NaN, and 1 / 0 is infinite.
double Apply(ImplicitOp op, double a, double b)
{
    switch (op) {
    case ImplicitNeg:
        return -a;
    case ImplicitSquare:
        return a * a;
    case ImplicitSqrt:
        return std::sqrt(a);
    case ImplicitAbs:
        return std::fabs(a);
    case ImplicitExp:
        return std::exp(a);
    case ImplicitLog:
        return std::log(a);
    case ImplicitSin:
        return std::sin(a);
    case ImplicitCos:
        return std::cos(a);
    case ImplicitTan:
        return std::tan(a);
    case ImplicitAdd:
    case ImplicitAddConst:
        return a + b;
    case ImplicitSub:
    case ImplicitSubConst:
        return a - b;
    case ImplicitMul:
    case ImplicitMulConst:
        return a * b;
    case ImplicitDiv:
    case ImplicitDivConst:
        return a / b;
    case ImplicitPow:
    case ImplicitPowConst:
        return std::pow(a, b);
    case ImplicitAtan2:
        return std::atan2(a, b);
    case ImplicitMin:
        return std::fmin(a, b);
    case ImplicitMax:
        return std::fmax(a, b);
    default:
        return 0;
    }
}

// A recursive-descent reader that appends steps in postfix order, each
// step's operands being earlier steps. Constant operands are folded.
class Reader {
public:
    Reader(const std::string& t, std::vector<ImplicitExpression::Step>& out) : text(t), tape(out) {}

    // Sum stops without complaint at the first character that cannot continue a sum, so only the
    // check after it makes sure that the whole text was read. For "x)" the sum ends at index 1 and
    // the ')' is reported there. errorAt and error are written on failure only.
    bool Whole(size_t& errorAt, std::string& error)
    {
        Skip();
        if (at == text.size()) return Fail(at, "The expression is empty.", errorAt, error);
        std::uint32_t root;
        if (!Sum(root)) {
            errorAt = failAt;
            error = failText;
            return false;
        }
        Skip();
        if (at < text.size()) {
            if (text[at] == ')') return Fail(at, "This ')' closes no '('.", errorAt, error);
            return Fail(at, "Text is left over after the expression.", errorAt, error);
        }
        return true;
    }

private:
    bool Fail(size_t where, const std::string& why, size_t& errorAt, std::string& error)
    {
        errorAt = where;
        error = why;
        return false;
    }
    // Keeps the place and reason in the reader while the false travels up through the grammar
    // methods; Whole copies them out at the end. Callers return at once on false, so the first
    // failure is the one reported.
    bool Fail(size_t where, const std::string& why)
    {
        failAt = where;
        failText = why;
        return false;
    }
    void Skip()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
    // Skips blanks even when the answer is false, so that afterwards "at" stands on the next
    // character that counts; the messages of Call rely on this for their position.
    bool Peek(char c)
    {
        Skip();
        return at < text.size() && text[at] == c;
    }

    // Appends a step and returns its index, which may be lower than that of the operands read
    // before, since folding removes steps. For "x*(2+3)" the tape x, 2, 3 becomes x, 5 and then x,
    // MulConst with a = 0 and value 5. An index taken before a call may therefore be stale
    // afterwards; only the returned one counts.
    std::uint32_t Push(ImplicitOp op, std::uint32_t a = 0, std::uint32_t b = 0, double value = 0)
    {
        const int arity = opInfo[op].arity;
        // Constant operands give a constant. They are the last steps: the
        // tape is built in postfix order.
        if (arity > 0 && tape[a].op == ImplicitConst && (arity == 1 || tape[b].op == ImplicitConst)) {
            const double v = Apply(op, tape[a].value, arity == 2 ? tape[b].value : 0.0);
            // A constant operand is a single step, so the one or two constants are exactly the
            // tail of the tape and removing them disturbs no other step's indices.
            tape.resize(tape.size() - static_cast<size_t>(arity));
            tape.push_back(ImplicitExpression::Step{ImplicitConst, 0, 0, v});
            return static_cast<std::uint32_t>(tape.size() - 1);
        }
        // A constant right operand (the last step) goes into the step.
        const ImplicitOp withConstant = op == ImplicitAdd   ? ImplicitAddConst
                                        : op == ImplicitSub ? ImplicitSubConst
                                        : op == ImplicitMul ? ImplicitMulConst
                                        : op == ImplicitDiv ? ImplicitDivConst
                                        : op == ImplicitPow ? ImplicitPowConst
                                                            : ImplicitOpEnd;
        // Only a right operand is absorbed: "x*2" takes two steps, "2*x" three. Dropping the last
        // step is harmless because nothing but the operation now being added refers to it.
        if (withConstant != ImplicitOpEnd && tape[b].op == ImplicitConst && b + 1 == tape.size()) {
            const double v = tape[b].value;
            tape.pop_back();
            tape.push_back(ImplicitExpression::Step{withConstant, a, 0, v});
            return static_cast<std::uint32_t>(tape.size() - 1);
        }
        tape.push_back(ImplicitExpression::Step{op, a, b, value});
        return static_cast<std::uint32_t>(tape.size() - 1);
    }

    // sum := product (('+' | '-') product)*
    bool Sum(std::uint32_t& out)
    {
        if (!Product(out)) return false;
        for (;;) {
            Skip();
            if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return true;
            const ImplicitOp op = text[at] == '+' ? ImplicitAdd : ImplicitSub;
            ++at;
            std::uint32_t rhs;
            if (!Product(rhs)) return false;
            // The result so far becomes the left operand of the next step, which makes the chain
            // left-associative: 8-3-2 is (8-3)-2 = 3.
            out = Push(op, out, rhs);
        }
    }
    // product := unary (('*' | '/') unary)*
    bool Product(std::uint32_t& out)
    {
        if (!Unary(out)) return false;
        for (;;) {
            Skip();
            if (at >= text.size() || (text[at] != '*' && text[at] != '/')) return true;
            const ImplicitOp op = text[at] == '*' ? ImplicitMul : ImplicitDiv;
            ++at;
            std::uint32_t rhs;
            if (!Unary(rhs)) return false;
            out = Push(op, out, rhs);
        }
    }
    // unary := '-' unary | power
    bool Unary(std::uint32_t& out)
    {
        // The sign is read outside the power, so -x^2 is -(x^2) and -2^2 gives -4.
        if (Peek('-')) {
            ++at;
            if (!Unary(out)) return false;
            out = Push(ImplicitNeg, out);
            return true;
        }
        return Power(out);
    }
    // power := primary ('^' unary)?   (right-associative through unary)
    bool Power(std::uint32_t& out)
    {
        if (!Primary(out)) return false;
        if (!Peek('^')) return true;
        ++at;
        std::uint32_t exponent;
        // Reading the exponent as a unary allows a sign in it, as in x^-2, and nests further
        // powers to the right: 2^3^2 is 2^9 = 512.
        if (!Unary(exponent)) return false;
        // A square gets its own step, which costs one multiplication instead of a call of pow. The
        // constant 2 must leave the tape before the push, because Push expects the operand of a
        // unary operation at the end of the tape when it folds it. Exponents that fold to 2, such
        // as (1+1), come here too.
        if (tape[exponent].op == ImplicitConst && tape[exponent].value == 2.0 && exponent == tape.size() - 1) {
            tape.pop_back();
            out = Push(ImplicitSquare, out);
        } else {
            out = Push(ImplicitPow, out, exponent);
        }
        return true;
    }
    bool Primary(std::uint32_t& out)
    {
        Skip();
        if (at >= text.size()) return Fail(at, "An operand is missing at the end.");
        const char c = text[at];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Number(out);
        if (c == '(') {
            // The position of the '(' is kept because a missing ')' is noticed only later, and the
            // message should point at the bracket left open.
            const size_t open = at++;
            if (!Sum(out)) return false;
            if (!Peek(')')) return Fail(open, "This '(' is not closed.");
            ++at;
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return Name(out);
        if (c == ')') return Fail(at, "An operand is missing before this ')'.");
        return Fail(at, std::string("An operand (a number, a variable, a function or '(') is missing here; '") + c +
                            "' is none.");
    }
    bool Number(std::uint32_t& out)
    {
        const size_t start = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        if (at < text.size() && text[at] == '.') ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        // Digits may be missing on one side of the point, as in "5." or ".5", but a point alone is
        // refused.
        if (at == start + 1 && text[start] == '.') return Fail(start, "A number has no digit.");
        // An exponent only when digits follow it ("2e" is 2 times e).
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            // k looks ahead without moving "at", so a letter e with no digits after it stays
            // unread. In "2e-3" k passes the sign and the 3 and "at" follows; in "2e" the number
            // ends before the e.
            size_t k = at + 1;
            if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
            if (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
                while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
                at = k;
            }
        }
        const double v = LeadingNumber(text.substr(start, at - start).c_str());
        out = Push(ImplicitConst, 0, 0, v);
        return true;
    }
    bool Name(std::uint32_t& out)
    {
        const size_t start = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
        const std::string name = text.substr(start, at - start);
        // The constants are compared before the table of operations, so they would hide an
        // operation of the same name. Being ImplicitConst steps, they fold like written numbers:
        // 2*pi becomes one step.
        if (name == "pi" || name == "e") {
            out = Push(ImplicitConst, 0, 0, name == "pi" ? Pi : std::exp(1.0));
            return true;
        }
        for (int k = 0; k < ImplicitOpEnd; ++k) {
            if (name != opInfo[k].name) continue;
            const ImplicitOp op = static_cast<ImplicitOp>(k);
            if (opInfo[k].arity == 0) {
                out = Push(op);
                return true;
            }
            return Call(op, name, start, out);
        }
        return Fail(start, "'" + name + "' is no variable, constant or function of the expression.");
    }
    bool Call(ImplicitOp op, const std::string& name, size_t start, std::uint32_t& out)
    {
        const int arity = opInfo[op].arity;
        // start is where the name begins, so a function written without its brackets is reported
        // at its name and not at whatever follows.
        if (!Peek('(')) return Fail(start, name + " needs its argument" + (arity > 1 ? "s" : "") + " in parentheses.");
        const size_t open = at++;
        // A unary operation leaves the second index at 0, and Push does not use it as an operand
        // in that case.
        std::uint32_t args[2] = {0, 0};
        for (int i = 0; i < arity; ++i) {
            if (i > 0) {
                if (!Peek(',')) {
                    if (Peek(')')) return Fail(at, name + " takes " + std::to_string(arity) + " arguments.");
                    return Fail(open, "This '(' is not closed.");
                }
                ++at;
            }
            // Each argument is a full sum, and the comma ends it because no grammar rule consumes
            // one.
            if (!Sum(args[i])) return false;
        }
        if (Peek(','))
            return Fail(at, name + " takes " + std::to_string(arity) + " argument" + (arity > 1 ? "s." : "."));
        if (!Peek(')')) return Fail(open, "This '(' is not closed.");
        ++at;
        out = Push(op, args[0], args[1]);
        return true;
    }

    // Text and tape are references, so both must outlive the reader; the steps go straight into
    // the expression's own tape.
    const std::string& text;
    std::vector<ImplicitExpression::Step>& tape;
    size_t at = 0;
    size_t failAt = 0;
    std::string failText;
};

// The two extremes of the interval code: Whole says nothing is known, which is always an allowed
// answer, while None has its ends reversed and stands for no real value at all.
ImplicitRange Whole() { return ImplicitRange{-inf, inf}; }
ImplicitRange None() { return ImplicitRange{inf, -inf}; }

// A range from two ends that may be NaN (inf - inf): then all reals.
ImplicitRange Between(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) return Whole();
    return ImplicitRange{std::min(a, b), std::max(a, b)};
}

// Knows that both factors are the same number, which Product cannot: over [-3, 2] it gives [0, 9],
// where Product of the range with itself would give [-6, 9].
ImplicitRange Square(const ImplicitRange& a)
{
    if (a.lo >= 0) return Between(a.lo * a.lo, a.hi * a.hi);
    if (a.hi <= 0) return Between(a.hi * a.hi, a.lo * a.lo);
    return ImplicitRange{0, std::max(a.lo * a.lo, a.hi * a.hi)};
}

// The extremes of a product over a box of two factors lie at its corners, whatever the signs.
ImplicitRange Product(const ImplicitRange& a, const ImplicitRange& b)
{
    const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    double lo = p[0], hi = p[0];
    for (double v : p) {
        if (std::isnan(v)) return Whole(); // 0 * inf
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return ImplicitRange{lo, hi};
}

// The range of sin over [lo, hi]: the ends and every peak inside.
ImplicitRange SineRange(double lo, double hi)
{
    // Written as a negated comparison so that a NaN width lands here too. A full period or more
    // takes every value of the sine.
    if (!(hi - lo < 2 * Pi) || !std::isfinite(lo) || !std::isfinite(hi)) return ImplicitRange{-1, 1};
    ImplicitRange r = Between(std::sin(lo), std::sin(hi));
    // Maxima at pi/2 + 2k pi, minima at -pi/2 + 2k pi.
    const double top = Pi / 2 + 2 * Pi * std::ceil((lo - Pi / 2) / (2 * Pi));
    // top is the first maximum at or after lo, so comparing it with hi is enough. Over [0, 2] top
    // is pi/2, about 1.57, and the upper end becomes 1; bottom is about 4.71, beyond 2, and the
    // lower end stays sin(0) = 0.
    if (top <= hi) r.hi = 1;
    const double bottom = -Pi / 2 + 2 * Pi * std::ceil((lo + Pi / 2) / (2 * Pi));
    if (bottom <= hi) r.lo = -1;
    return r;
}

ImplicitRange PowerRange(const ImplicitRange& a, const ImplicitRange& b)
{
    // A fixed whole exponent is the case in which a negative base still has a real power, so it is
    // treated apart from the general one below.
    if (b.lo == b.hi && b.lo == std::floor(b.lo) && std::fabs(b.lo) <= 64) {
        const double n = b.lo;
        if (n == 0) return ImplicitRange{1, 1};
        // The power has a pole at 0 inside the range of the base.
        if (n < 0 && a.lo <= 0 && a.hi >= 0) return Whole();
        const bool even = std::fmod(n, 2.0) == 0;
        // An even power falls and then rises across 0, so its minimum 0 lies inside and the ends
        // alone would miss it: x^4 over [-2, 1] is [0, 16], not [1, 16]. In the remaining cases
        // the power is monotone over the range and the ends decide.
        if (even && a.lo < 0 && a.hi > 0) {
            if (n > 0) return ImplicitRange{0, std::max(std::pow(a.lo, n), std::pow(a.hi, n))};
        }
        return Between(std::pow(a.lo, n), std::pow(a.hi, n));
    }
    if (a.lo > 0) {
        // exp(b log a): monotone in each argument, so the corners decide.
        const double p[4] = {std::pow(a.lo, b.lo), std::pow(a.lo, b.hi), std::pow(a.hi, b.lo), std::pow(a.hi, b.hi)};
        double lo = p[0], hi = p[0];
        for (double v : p) {
            if (std::isnan(v)) return Whole();
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return ImplicitRange{lo, hi};
    }
    return Whole();
}

// The interval counterpart of Apply: an operation added there needs its case here, or it falls to
// the default and can no longer rule out a box. The operands are taken as independent, so results
// may be wider than the true range: x - x over [0, 1] gives [-1, 1].
ImplicitRange ApplyRange(ImplicitOp op, const ImplicitRange& a, const ImplicitRange& b)
{
    switch (op) {
    case ImplicitNeg:
        return ImplicitRange{-a.hi, -a.lo};
    case ImplicitSquare:
        return Square(a);
    case ImplicitSqrt:
        if (a.hi < 0) return None();
        // The negative part of the operand has no root and is cut off: [-1, 4] gives [0, 2].
        return ImplicitRange{std::sqrt(std::max(a.lo, 0.0)), std::sqrt(a.hi)};
    case ImplicitAbs:
        if (a.lo >= 0) return a;
        if (a.hi <= 0) return ImplicitRange{-a.hi, -a.lo};
        return ImplicitRange{0, std::max(-a.lo, a.hi)};
    case ImplicitExp:
        return ImplicitRange{std::exp(a.lo), std::exp(a.hi)};
    case ImplicitLog:
        if (a.hi <= 0) return a.hi == 0 ? ImplicitRange{-inf, -inf} : None();
        return ImplicitRange{a.lo <= 0 ? -inf : std::log(a.lo), std::log(a.hi)};
    case ImplicitSin:
        return SineRange(a.lo, a.hi);
    case ImplicitCos:
        // cos(t) = sin(t + pi/2), so one routine finds the peaks of both.
        return SineRange(a.lo + Pi / 2, a.hi + Pi / 2);
    case ImplicitTan: {
        // Finite only between two poles (pi/2 + k pi).
        if (!(a.hi - a.lo < Pi) || !std::isfinite(a.lo)) return Whole();
        // The first pole at or after the lower end; when it lies beyond the upper end the tangent
        // rises throughout and its ends are the range.
        const double pole = Pi / 2 + Pi * std::ceil((a.lo - Pi / 2) / Pi);
        if (pole <= a.hi) return Whole();
        return Between(std::tan(a.lo), std::tan(a.hi));
    }
    case ImplicitAdd:
    case ImplicitAddConst:
        return Between(a.lo + b.lo, a.hi + b.hi);
    case ImplicitSub:
    case ImplicitSubConst:
        // The smallest difference takes the largest subtrahend: [1, 2] - [0, 5] is [-4, 2].
        return Between(a.lo - b.hi, a.hi - b.lo);
    case ImplicitMul:
    case ImplicitMulConst:
        return Product(a, b);
    case ImplicitDiv:
    case ImplicitDivConst:
        // A divisor that can be 0 leaves the quotient unbounded. Otherwise 1/b has its extremes at
        // the ends, so dividing by [2, 4] multiplies by [0.25, 0.5].
        if (b.lo <= 0 && b.hi >= 0) return Whole();
        return Product(a, ImplicitRange{std::min(1 / b.lo, 1 / b.hi), std::max(1 / b.lo, 1 / b.hi)});
    case ImplicitPow:
    case ImplicitPowConst:
        return PowerRange(a, b);
    case ImplicitAtan2:
        return ImplicitRange{-Pi, Pi};
    case ImplicitMin:
        return ImplicitRange{std::min(a.lo, b.lo), std::min(a.hi, b.hi)};
    case ImplicitMax:
        return ImplicitRange{std::max(a.lo, b.lo), std::max(a.hi, b.hi)};
    default:
        return Whole();
    }
}

} // namespace

// Replaces whatever was parsed before. A failure leaves the tape empty rather than half built, and
// an empty tape evaluates to NaN.
bool ImplicitExpression::Parse(const std::string& text, size_t& errorAt, std::string& error)
{
    tape.clear();
    Reader reader(text, tape);
    if (reader.Whole(errorAt, error)) return true;
    tape.clear();
    return false;
}

// slots is the caller's scratch space, grown when too short and never shrunk, so passing the same
// vector for many points avoids allocating each time. The expression itself is only read; calls
// that run at the same time need separate slots.
double ImplicitExpression::Evaluate(const Vect3<double>& p, std::vector<double>& slots) const
{
    const size_t n = tape.size();
    if (slots.size() < n) slots.resize(n);
    double* v = slots.data();
    const Step* steps = tape.data();
    const double x = p[0], y = p[1], z = p[2];
    for (size_t i = 0; i < n; ++i) {
        const Step& s = steps[i];
        // The frequent steps are written out to spare a second switch in Apply and must keep to
        // its arithmetic.
        switch (s.op) {
        case ImplicitConst:
            v[i] = s.value;
            break;
        case ImplicitVarX:
            v[i] = x;
            break;
        case ImplicitVarY:
            v[i] = y;
            break;
        case ImplicitVarZ:
            v[i] = z;
            break;
        case ImplicitVarR:
            v[i] = std::sqrt(x * x + y * y + z * z);
            break;
        case ImplicitVarRho:
            v[i] = std::sqrt(x * x + y * y);
            break;
        case ImplicitSquare:
            v[i] = v[s.a] * v[s.a];
            break;
        case ImplicitAdd:
            v[i] = v[s.a] + v[s.b];
            break;
        case ImplicitSub:
            v[i] = v[s.a] - v[s.b];
            break;
        case ImplicitMul:
            v[i] = v[s.a] * v[s.b];
            break;
        case ImplicitAddConst:
            v[i] = v[s.a] + s.value;
            break;
        case ImplicitSubConst:
            v[i] = v[s.a] - s.value;
            break;
        case ImplicitMulConst:
            v[i] = v[s.a] * s.value;
            break;
        default:
            // The comparison needs the operations with a built-in constant to stand together in
            // the enum, from ImplicitAddConst to ImplicitPowConst. For a unary step s.b is 0, so
            // slot 0 is read and then ignored.
            v[i] = Apply(s.op, v[s.a], s.op >= ImplicitAddConst && s.op <= ImplicitPowConst ? s.value : v[s.b]);
            break;
        }
    }
    return n == 0 ? std::nan("") : v[n - 1];
}

// Works like Evaluate, with lo and hi as opposite corners of the box and ranges as reusable
// scratch space. lo must not exceed hi on any axis.
ImplicitRange ImplicitExpression::Range(const Vect3<double>& lo, const Vect3<double>& hi,
                                        std::vector<ImplicitRange>& ranges) const
{
    if (tape.empty()) return None();
    if (ranges.size() < tape.size()) ranges.resize(tape.size());
    ImplicitRange* v = ranges.data();
    for (size_t i = 0; i < tape.size(); ++i) {
        const Step& s = tape[i];
        switch (s.op) {
        case ImplicitConst:
            // Folding can leave a NaN, for example from the square root of -1, which no interval
            // could hold.
            v[i] = std::isnan(s.value) ? None() : ImplicitRange{s.value, s.value};
            break;
        case ImplicitVarX:
        case ImplicitVarY:
        case ImplicitVarZ: {
            // Relies on the three coordinates being consecutive in the enum, in the order x, y, z.
            const size_t k = static_cast<size_t>(s.op - ImplicitVarX);
            v[i] = ImplicitRange{lo[k], hi[k]};
            break;
        }
        case ImplicitVarR:
        case ImplicitVarRho: {
            // Sums the ranges of the squared coordinates and takes the root last. For x in [-1,
            // 2], y in [3, 4] and z = 0 the sums are 9 and 20, so the distance runs from 3 to
            // about 4.47.
            double l = 0, h = 0;
            for (size_t k = 0; k < (s.op == ImplicitVarR ? 3u : 2u); ++k) {
                const ImplicitRange q = Square(ImplicitRange{lo[k], hi[k]});
                l += q.lo;
                h += q.hi;
            }
            v[i] = ImplicitRange{std::sqrt(l), std::sqrt(h)};
            break;
        }
        default: {
            const ImplicitRange& a = v[s.a];
            const bool withConstant = s.op >= ImplicitAddConst && s.op <= ImplicitPowConst;
            const ImplicitRange b = withConstant ? ImplicitRange{s.value, s.value} : v[s.b];
            if (a.Empty() || (opInfo[s.op].arity == 2 && b.Empty()))
                v[i] = None();
            else
                v[i] = ApplyRange(s.op, a, b);
            break;
        }
        }
    }
    return v[tape.size() - 1];
}

// A point belongs to the region when the expression is at most 0 there, so a range wholly above 0
// rules the box out. True only means that it was not ruled out, since ranges can be too wide.
bool ImplicitExpression::MayHold(const Vect3<double>& lo, const Vect3<double>& hi,
                                 std::vector<ImplicitRange>& ranges) const
{
    const ImplicitRange r = Range(lo, hi, ranges);
    return !r.Empty() && r.lo <= 0;
}

// Looks for a box around the region inside the cube from -reach to reach. The faces move only over
// slabs that MayHold rules out, so the box can be larger than the region but is not cut into it on
// purpose of tightness.
bool ImplicitExpression::Bound(double reach, Vect3<double>& lo, Vect3<double>& hi) const
{
    std::vector<ImplicitRange> ranges;
    lo.Set(-reach, -reach, -reach);
    hi.Set(reach, reach, reach);
    // A box may hold a point when one of its eight halves may.
    const auto may = [&](const Vect3<double>& l, const Vect3<double>& h) {
        // Smaller boxes give narrower ranges, so testing the eight parts rules out more than one
        // test of the whole box would.
        const Vect3<double> m((l[0] + h[0]) / 2, (l[1] + h[1]) / 2, (l[2] + h[2]) / 2);
        for (int c = 0; c < 8; ++c) {
            Vect3<double> a, b;
            for (size_t k = 0; k < 3; ++k) {
                // Bit k of c chooses the half on axis k: c = 5 takes the upper half in x and z and
                // the lower one in y.
                const bool upper = (c >> k) & 1;
                a[k] = upper ? m[k] : l[k];
                b[k] = upper ? h[k] : m[k];
            }
            if (MayHold(a, b, ranges)) return true;
        }
        return false;
    };
    // Nothing in the cube can belong to the region: the answer is a box of no size at the origin,
    // and it counts as a success.
    if (!may(lo, hi)) {
        lo.Set(0, 0, 0);
        hi.Set(0, 0, 0);
        return true;
    }
    // Several rounds, because a face moved on one axis shrinks the slabs tested on the others,
    // which may then be ruled out further.
    for (int round = 0; round < 4; ++round)
        for (size_t k = 0; k < 3; ++k)
            for (int side = 0; side < 2; ++side) {
                // The slab from the face to t holds no point: move the face
                // to the largest such t (bisection; the test is monotone).
                double keep = side == 0 ? lo[k] : hi[k], far = side == 0 ? hi[k] : lo[k];
                // keep is the last position known to be clear and far one that is not. For r - 1
                // with reach 10, the lower x face tries t = 0 (may hold), then -5, -2.5 and -1.25
                // (all clear), and closes in on -1. Taking keep at the end leaves the error on the
                // outer side.
                for (int step = 0; step < 60 && std::fabs(far - keep) > 1e-7 * (1 + std::fabs(keep)); ++step) {
                    const double t = (keep + far) / 2;
                    Vect3<double> a = lo, b = hi;
                    if (side == 0)
                        b[k] = t;
                    else
                        a[k] = t;
                    if (may(a, b))
                        far = t;
                    else
                        keep = t;
                }
                if (side == 0)
                    lo[k] = keep;
                else
                    hi[k] = keep;
            }
    // A face that never moved means that the region may go on beyond the cube, as x <= 0 does
    // towards negative x. lo and hi then still hold the box reached, but it bounds only the part
    // inside the cube.
    for (size_t k = 0; k < 3; ++k)
        if (lo[k] <= -reach || hi[k] >= reach) return false;
    return true;
}
