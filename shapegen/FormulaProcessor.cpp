/*
 * Turns a formula text into a postfix sequence once and evaluates it for many pairs of L and F.
 * Parse cuts the text into tokens and hands them to TakeToken, which sends operands straight to
 * stck and keeps operators and brackets in ops until their right operand is complete. A period
 * ends an expression and FinishText closes the parse; Evaluate then walks stck with a small stack
 * of numbers. A failing step goes through Fail, which empties stck, so Parse must succeed before
 * Evaluate gives a value.
 */
#include "shapegen/FormulaProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/TextInput.h"

namespace {

// One row per operation. A larger prio binds tighter; hasPar marks the entries that stand for an
// opening bracket in ops, which are the plain bracket and the function names, since a function's
// bracket is merged into its own entry.
struct OperationRow {
    Operation oper;
    const char* name;
    size_t prio;
    bool hasPar;
};

// The one operation table; both lookups are filled from it.
constexpr OperationRow operationTable[] = {
    {OperationX, "X", 0, false},        {OperationL, "L", 0, false},      {OperationF, "F", 0, false},
    {OperationP, "P", 0, false},        {OperationE, "E", 0, false},      {OperationOpenPar, "[", 0, true},
    {OperationClosePar, "]", 0, false}, {OperationAdd, "+", 1, false},    {OperationSub, "-", 1, false},
    {OperationMult, "*", 2, false},     {OperationDiv, "/", 2, false},    {OperationPow, "^", 3, false},
    {OperationSin, "sin", 4, true},     {OperationCos, "cos", 4, true},   {OperationExp, "exp", 4, true},
    {OperationLog, "log", 4, true},     {OperationSqrt, "sqrt", 4, true}, {OperationAbs, "abs", 4, true},
    {OperationEndline, ".", 5, false},
};

constexpr size_t operationCount = sizeof(operationTable) / sizeof(operationTable[0]);
static_assert(operationCount == OperationEnd, "every operation has one row");

// Together with the row count, this guarantees that no operation is repeated or left out: a
// repeated one would differ from its index in at least one place.
constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < operationCount; ++i)
        if (static_cast<size_t>(operationTable[i].oper) != i) return false;
    return true;
}
static_assert(RowsInOrder(), "rows follow the enumeration");

// Characters that end a name or number; each but the blank is a token itself.
const char* const separators = "[]+-*^./ ";

void FillTables(std::map<Operation, HelpData>& helper, std::map<std::string, Operation>& perhel)
{
    // The maps are shared by all processors, so only the first call fills them and later ones
    // return at once.
    if (!helper.empty()) return;
    for (const OperationRow& row : operationTable) {
        helper[row.oper] = HelpData{row.name, row.prio, row.hasPar};
        perhel[row.name] = row.oper;
    }
}

} // namespace

std::map<Operation, HelpData> FormulaProcessor::helper;
std::map<std::string, Operation> FormulaProcessor::perhel;

void Element::Debug(FILE* stream, const std::string& name) const
{
    std::fprintf(stream, "%2d %2d %12.2lf %s\n", static_cast<int>(oper), static_cast<int>(prio), value, name.c_str());
}

// Works in place, as the write position never passes the read position. Only blanks are dropped,
// and the text around them joins: "1 2" becomes "12".
void Compactify(char* s)
{
    if (!s) return;
    char* to = s;
    for (const char* from = s; *from; ++from)
        if (*from != ' ') *to++ = *from;
    *to = '\0';
}

FormulaProcessor::FormulaProcessor() : parsePosition(0), status(FormulaNoEror), lastResult(0) { Init(); }

FormulaProcessor::~FormulaProcessor() {}

// Resets the position, status and last result but leaves stck alone, so a formula parsed earlier
// can still be evaluated.
void FormulaProcessor::Init()
{
    parsePosition = 0;
    status = FormulaNoEror;
    lastResult = 0;
    FillTables(helper, perhel);
}

// OperationEnd means that the text is no known word; TakeToken then tries to read it as a number.
// The match is exact, so "Sin" is not "sin".
Operation FormulaProcessor::StringToOper(const char* text)
{
    if (!text) return OperationEnd;
    auto it = perhel.find(text);
    return it == perhel.end() ? OperationEnd : it->second;
}

const std::string& FormulaProcessor::OperToString(Operation oper)
{
    static const std::string none;
    auto it = helper.find(oper);
    return it == helper.end() ? none : it->second.name;
}

size_t FormulaProcessor::PrioFromOper(Operation oper)
{
    auto it = helper.find(oper);
    return it == helper.end() ? 0 : it->second.prio;
}

bool FormulaProcessor::HasOpenPar(Operation oper)
{
    auto it = helper.find(oper);
    return it != helper.end() && it->second.hasPar;
}

// Returns false so that a caller can report and leave in one statement.
bool FormulaProcessor::Fail(ProcessStatus why, const char* message)
{
    status = why;
    MessageText(message);
    // A half-built sequence would evaluate to a value of part of the formula.
    stck.clear();
    return false;
}

// The formula needs a closing period to yield a value, because Evaluate takes its result only at
// an OperationEndline. Since the period is a separator, it cannot be part of a number either.
// Positions count characters after the blanks are removed.
bool FormulaProcessor::Parse(const std::string& formula)
{
    FillTables(helper, perhel);
    stck.clear();
    parsePosition = 0;
    if (formula.empty()) return Fail(FormulaEmpty, "FormulaProcessor::Parse. Empty formula.\n");
    // This check has to come before the copy: it guarantees that the text and its terminator fit
    // into work.
    if (formula.size() > MaxFormulaLength)
        return Fail(FormulaSyntaxError, "FormulaProcessor::Parse. Formula longer than 255 characters.\n");

    char work[MaxFormulaLength + 1];
    std::memcpy(work, formula.data(), formula.size());
    work[formula.size()] = '\0';
    Compactify(work);
    if (work[0] == '\0') return Fail(FormulaEmpty, "FormulaProcessor::Parse. Empty formula.\n");

    std::vector<Element> ops; // operators waiting for their right operand; a bracket's value is its place
    // Whether the last token was a binary operator: its right operand must
    // come next. (A leading operator, at the start of an expression or
    // after an opening bracket, takes 0 for its missing left operand.)
    bool operand = false;
    const char* p = work;
    for (;;) {
        const size_t run = std::strcspn(p, separators);
        // The text after the last separator is not read; a bracket still
        // open there is refused, with its place.
        if (p[run] == '\0') return FinishText(ops);
        // A run of 0 means that p stands on a separator, which becomes a token of one character.
        // "sin[L]." gives sin, [, L, ] and the period.
        const size_t len = run ? run : 1;
        parsePosition += len;
        if (len > MaxTokenLength)
            return Fail(FormulaSyntaxError, "FormulaProcessor::Parse. Syntax error at getting number from string.\n");
        char token[MaxTokenLength + 1];
        std::memcpy(token, p, len);
        token[len] = '\0';
        p += len;

        const Operation oper = StringToOper(token);
        const bool binary = oper == OperationAdd || oper == OperationSub || oper == OperationMult ||
                            oper == OperationDiv || oper == OperationPow;
        if (operand && (binary || oper == OperationClosePar || oper == OperationEndline)) {
            // Steps back to the start of the offending token. In "2*]." the bracket begins at
            // position 2, and the message names character 3.
            parsePosition -= len;
            char why[128];
            std::snprintf(why, sizeof why, "FormulaProcessor::Parse. An operand is missing before character %zu.\n",
                          parsePosition + 1);
            return Fail(FormulaSyntaxError, why);
        }
        // The token's place in the blank-free formula.
        if (!TakeToken(oper, token, parsePosition - len, ops, operand)) return false;
    }
}

bool FormulaProcessor::TakeToken(Operation oper, const char* token, size_t at, std::vector<Element>& ops, bool& operand)
{
    // Every token but X (read and left alone) and a binary operator satisfies
    // a waiting right operand.
    if (oper != OperationX) operand = false;
    switch (oper) {
    case OperationEnd: {
        double number = 0.0;
        const char* rest = ReadNumber(token, number);
        // The whole token must be a number; anything left over is an error.
        if (rest == nullptr || *rest != '\0')
            return Fail(FormulaSyntaxError, "FormulaProcessor::Parse. Syntax error at getting number from string.\n");
        // Constants are stored under OperationX, the one operation whose value Evaluate reads.
        stck.emplace_back(0, OperationX, number);
        return true;
    }
    case OperationX:
        return true;
    case OperationL:
    case OperationF:
    case OperationP:
    case OperationE:
        stck.emplace_back(PrioFromOper(oper), oper, 0);
        return true;
    // The value of -1 marks a function whose bracket has not come yet. Its bracket only records
    // the place in the function's entry, so the single closing bracket of sin[L] ends both.
    case OperationOpenPar:
        // A bracket right after a function name (or a bracket) belongs to it.
        if (ops.empty() || !HasOpenPar(ops.back().oper))
            ops.emplace_back(0, OperationOpenPar, static_cast<double>(at));
        else if (ops.back().value < 0)
            ops.back().value = static_cast<double>(at); // a function's bracket
        return true;
    case OperationClosePar:
        return CloseBracket(ops);
    case OperationAdd:
    case OperationSub:
    case OperationMult:
    case OperationDiv:
    case OperationPow: {
        const size_t prio = PrioFromOper(oper);
        // Popping on equal priority makes operators group to the left, powers included: 8-3-2
        // becomes 8 3 - 2 - and gives 3, and 2^3^2 gives 64. The loop stops at a bracket or
        // function entry, whose contents are not finished. For 1+2*3 the plus stays in ops because
        // its priority is lower, which gives 1 2 3 * +.
        while (!ops.empty() && !HasOpenPar(ops.back().oper) && ops.back().prio >= prio) {
            stck.push_back(ops.back());
            ops.pop_back();
        }
        ops.emplace_back(prio, oper, 0);
        operand = true;
        return true;
    }
    case OperationSin:
    case OperationCos:
    case OperationExp:
    case OperationLog:
    case OperationSqrt:
    case OperationAbs:
        ops.emplace_back(PrioFromOper(oper), oper, -1.0); // the place of its bracket once read
        return true;
    case OperationEndline:
        return EndExpression(ops);
    }
    return true;
}

// Moves the operators inside the bracket to stck, then the entry that opened it. A function thus
// follows its argument: sin[L+1] becomes L 1 + sin. A plain bracket moves too, and Evaluate passes
// over it.
bool FormulaProcessor::CloseBracket(std::vector<Element>& ops)
{
    bool closed = false;
    while (!ops.empty() && !closed) {
        closed = HasOpenPar(ops.back().oper);
        stck.push_back(ops.back());
        ops.pop_back();
    }
    if (!closed) return Fail(FormulaSyntaxError, "FormulaProcessor::Parse. Syntax error at closing parenthesis.\n");
    return true;
}

// Moves the remaining operators to stck, top first, and marks the end. An entry that still stands
// for an open bracket is an error here, as is a function name that never got its bracket.
bool FormulaProcessor::EndExpression(std::vector<Element>& ops)
{
    while (!ops.empty()) {
        if (HasOpenPar(ops.back().oper))
            return Fail(FormulaSyntaxError, "FormulaProcessor::Parse. Syntax error at endline.\n");
        stck.push_back(ops.back());
        ops.pop_back();
    }
    stck.emplace_back(0, OperationEndline, 0);
    return true;
}

bool FormulaProcessor::FinishText(const std::vector<Element>& ops)
{
    // ops runs from the outermost entry inwards, so the first bracket left open is the one
    // reported: "[2*[3" names character 1.
    for (const Element& e : ops)
        if (HasOpenPar(e.oper) && e.value >= 0) {
            parsePosition = static_cast<size_t>(e.value);
            char why[128];
            std::snprintf(why, sizeof why, "FormulaProcessor::Parse. The bracket at character %zu is not closed.\n",
                          parsePosition + 1);
            return Fail(FormulaSyntaxError, why);
        }
    // The places kept for the messages are no values.
    for (Element& e : stck)
        if (e.oper != OperationX) e.value = 0;
    // Each item raises the operand depth by one at most.
    values.assign(stck.size(), 0.0);
    status = FormulaNoEror;
    return true;
}

// Uses the member values as working room and records the result. With an empty stck it sets the
// status, keeps lastResult, and leaves the message and the 0 to the other overload.
double FormulaProcessor::Evaluate(double L, double F)
{
    if (stck.empty()) {
        status = FormulaEmptyStack;
        return Evaluate(L, F, values);
    }
    lastResult = Evaluate(L, F, values);
    return lastResult;
}

// Writes to room and to no member, so callers that share one parsed formula can each bring their
// own room. For 1+2*3. the numbers on the stack go 1, 2, 3, then 1, 6, then 7, and the period
// takes 7 as the result.
double FormulaProcessor::Evaluate(double L, double F, std::vector<double>& room) const
{
    if (stck.empty()) {
        MessageText("FormulaProcessor::Evaluate. Empty parse stack.\n");
        return 0;
    }
    // One slot per item is enough, since no item pushes more than one number. The room only grows,
    // so passing it again avoids a new allocation; the pointer is taken afterwards because
    // resizing can move the storage.
    if (room.size() < stck.size()) room.resize(stck.size());
    double* v = room.data();
    size_t depth = 0;
    double r = 0;
    for (const Element& e : stck) {
        switch (e.oper) {
        case OperationX:
            v[depth++] = e.value;
            break;
        case OperationL:
            v[depth++] = L;
            break;
        case OperationF:
            v[depth++] = F;
            break;
        case OperationP:
            v[depth++] = Pi;
            break;
        case OperationE:
            v[depth++] = Ee;
            break;
        case OperationAdd:
        case OperationSub:
        case OperationMult:
        case OperationDiv:
        case OperationPow: {
            // A missing operand counts as 0, so a leading minus negates.
            const double right = depth ? v[--depth] : 0;
            const double left = depth ? v[--depth] : 0;
            double x = 0;
            if (e.oper == OperationAdd)
                x = left + right;
            else if (e.oper == OperationSub)
                x = left - right;
            else if (e.oper == OperationMult)
                x = left * right;
            else if (e.oper == OperationDiv)
                x = left / right;
            else
                x = std::pow(left, right);
            v[depth++] = x;
            break;
        }
        case OperationSin:
        case OperationCos:
        case OperationExp:
        case OperationLog:
        case OperationSqrt:
        case OperationAbs: {
            // Arguments outside a function's domain are not reported through the status: the
            // square root of -1 gives NaN, which carries on into the result.
            const double a = depth ? v[--depth] : 0;
            double x = 0;
            if (e.oper == OperationSin)
                x = std::sin(a);
            else if (e.oper == OperationCos)
                x = std::cos(a);
            else if (e.oper == OperationExp)
                x = std::exp(a);
            else if (e.oper == OperationLog)
                x = std::log(a);
            else if (e.oper == OperationSqrt)
                x = std::sqrt(a);
            else
                x = std::fabs(a);
            v[depth++] = x;
            break;
        }
        case OperationEndline:
            // Each period replaces the result, so "1.2." gives 2, and a sequence without one gives
            // 0.
            r = depth ? v[--depth] : 0;
            break;
        // CloseBracket leaves plain brackets in the sequence; they do not touch the numbers. The
        // other two are never put into stck.
        case OperationOpenPar:
        case OperationClosePar:
        case OperationEnd:
            break;
        }
    }
    return r;
}

// Lists the items in the order in which Evaluate takes them.
void FormulaProcessor::Debug(FILE* stream) const
{
    for (const Element& e : stck) e.Debug(stream, OperToString(e.oper));
}
