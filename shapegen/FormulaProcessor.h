#ifndef SHAPEGEN_FORMULAPROCESSOR_H
#define SHAPEGEN_FORMULAPROCESSOR_H

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Items of a formula. OperationX is a numeric constant; L and F are the two
// arguments of Evaluate, P is pi and E is Euler's number. OperationEnd also
// answers a text that names no operation.
enum Operation {
    OperationX = 0,
    OperationL = 1,
    OperationF = 2,
    OperationP = 3,
    OperationE = 4,
    OperationOpenPar = 5,
    OperationClosePar = 6,
    OperationAdd = 7,
    OperationSub = 8,
    OperationMult = 9,
    OperationDiv = 10,
    OperationPow = 11,
    OperationSin = 12,
    OperationCos = 13,
    OperationExp = 14,
    OperationLog = 15,
    OperationSqrt = 16,
    OperationAbs = 17,
    OperationEndline = 18,
    OperationEnd = 19
};

enum ProcessStatus {
    FormulaNoEror = 0,
    FormulaNotInitialized = 1,
    FormulaSyntaxError = 2,
    FormulaEmpty = 3,
    FormulaEmptyStack = 4,
    FormulaEnd = 5
};

// One item of the postfix sequence.
struct Element {
    size_t prio;
    Operation oper;
    double value; // the number of an OperationX item, else 0

    Element() : prio(0), oper(OperationEnd), value(0) {}
    Element(size_t p, Operation o, double v) : prio(p), oper(o), value(v) {}
    void Set(size_t p, Operation o, double v)
    {
        prio = p;
        oper = o;
        value = v;
    }
    // Writes "%2d %2d %12.2lf %s\n" with oper, prio, value and name.
    void Debug(FILE* stream, const std::string& name) const;
};

// One row of the operation table.
struct HelpData {
    std::string name;
    size_t prio;
    bool hasPar; // the item opens a bracket: a bracket itself or a function
};

// Turns a formula in two variables (L, F) into a postfix sequence once and
// evaluates it many times. The language: numbers (digits, optionally with a
// positive exponent, no decimal point), the names L F P E X, square brackets,
// the binary operators + - * / ^ (all grouping from the left), the functions
// sin cos exp log sqrt abs with their argument in brackets, and a full stop
// ending each expression. Blanks are ignored; text after the last separator
// is not read. Errors are a line on standard error plus a false result with
// GetStatus and GetErrorPosition telling what and where.
class FormulaProcessor {
public:
    // Longest formula that Parse accepts, blanks included.
    static constexpr size_t MaxFormulaLength = 255;
    // Longest number or name within a formula.
    static constexpr size_t MaxTokenLength = 7;

    FormulaProcessor();
    virtual ~FormulaProcessor();

    // Resets position, status and last result; fills the shared tables the
    // first time. Calling it again is harmless.
    void Init();
    // Builds the postfix sequence; true on success. On failure the sequence
    // is left empty and the position stands just past the offending token of
    // the blank-free formula.
    bool Parse(const std::string& formula);
    // Value of the last expression of the sequence for the arguments L and F;
    // 0 for a sequence without a full stop, and 0 with a message and the
    // status FormulaEmptyStack for an empty sequence. Operands that a formula
    // lacks (a leading minus, say) count as 0. Allocates nothing.
    double Evaluate(double L, double F);
    // The same with the caller's operand room (grown to the sequence's
    // length on first use); changes nothing of the processor, so that one
    // formula can be evaluated from several threads, each with its own room.
    double Evaluate(double L, double F, std::vector<double>& room) const;

    ProcessStatus GetStatus() const { return status; }
    size_t GetErrorPosition() const { return parsePosition; }
    double GetLastResult() const { return lastResult; }

    // Writes every item of the sequence, named from the operation table.
    void Debug(FILE* stream) const;

protected:
    static Operation StringToOper(const char* text);        // OperationEnd when unknown
    static const std::string& OperToString(Operation oper); // empty when unknown
    static size_t PrioFromOper(Operation oper);             // 0 when unknown
    static bool HasOpenPar(Operation oper);                 // false when unknown

    size_t parsePosition;
    ProcessStatus status;
    double lastResult;
    std::vector<Element> stck;
    static std::map<Operation, HelpData> helper;
    static std::map<std::string, Operation> perhel;

private:
    bool Fail(ProcessStatus why, const char* message);
    // The steps of Parse: one token at its place (operand tells whether a
    // right operand must come next), a closing bracket, a full stop, and the
    // end of the text read.
    bool TakeToken(Operation oper, const char* token, size_t at, std::vector<Element>& ops, bool& operand);
    bool CloseBracket(std::vector<Element>& ops);
    bool EndExpression(std::vector<Element>& ops);
    bool FinishText(const std::vector<Element>& ops);

    // Operand storage of Evaluate, sized by Parse so that evaluation does not
    // allocate.
    std::vector<double> values;
};

// Removes every blank (space character) from s in place.
void Compactify(char* s);

#endif
