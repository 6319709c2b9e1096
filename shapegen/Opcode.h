#ifndef SHAPEGEN_OPCODE_H
#define SHAPEGEN_OPCODE_H

#include <cstddef>
#include <cstring>

#include "shapegen/Token.h"

// The operators of the construction language, one row each: the enumerator
// suffix, the keyword, the one-character code, the precedence of a set
// operator (the higher binds the tighter; 0 for the rest) and the number of
// operands it takes off the evaluation stack. A OVER B holds the points of
// both; a point of A takes A's composition and angle index, any other point
// of B takes B's. Keywords are upper case and
// compared exactly ("and" is no operator). The parser, the evaluator, the
// printing and the classes below all read this table; what each set
// operator means in each domain the program is run over (a point's value, a
// box, a row's span, a row's pieces) stands beside it, in OpcodeDomains.h.
#define DDA_OPCODES(X)                                                                                                 \
    X(And, "AND", '&', 2, 2)                                                                                           \
    X(Or, "OR", '|', 2, 2)                                                                                             \
    X(Over, "OVER", '>', 1, 2)                                                                                         \
    X(Not, "NOT", '~', 3, 1)                                                                                           \
    X(OpenPar, "(", '(', 0, 0)                                                                                         \
    X(ClosePar, ")", ')', 0, 0)                                                                                        \
    X(EndOfLine, ";", ';', 0, 0)                                                                                       \
    X(Clone, "^", '^', 0, 0)

enum OpcodeKind {
#define DDA_OPCODE_ENUM(name, keyword, code, precedence, operands) OpcodeKind##name,
    DDA_OPCODES(DDA_OPCODE_ENUM)
#undef DDA_OPCODE_ENUM
        OpcodeKindEnd
};

struct OpcodeRow {
    const char* keyword;
    char code;
    int precedence;
    int operands;
};

// The row of an operator; the row of OpcodeKindEnd has an empty keyword.
const OpcodeRow& OpcodeInfo(OpcodeKind kind);
// The operator whose keyword is name; OpcodeKindEnd when none (or null).
OpcodeKind OpcodeFind(const char* name);
// The value a set operator (operands > 0) computes from a and b (0 or 1;
// b unused by a unary operator); false for the other operators.
bool OpcodeApply(OpcodeKind kind, int a, int b, int& c);

// An operator as a token: the form in which callers that hold tokens meet
// the operators. The construction itself reads the table.
class Opcode : public Token {
public:
    ~Opcode() override {}

    // The text position after the operator's keyword and the blanks after it.
    virtual const char* FromString(const char* text);
    // The operator's one-character code ('&', '|', '>', '~', '(', ')', ';',
    // '^');
    // 0 for the plain base.
    virtual char StringRep() const;
    // Computes c from the operands a and b (0 or 1); false when the operator
    // computes no value (everything but AND, OR, OVER and NOT).
    virtual bool ApplyMe(int a, int b, int& c) const;

    // A new operator for the keyword `name` (the caller owns it), named
    // `name`; null when `name` is no operator keyword.
    static Opcode* Create(const char* name);
    // The code of the keyword from "&|>~();", 0 for "^" (the statement
    // marker is no operator of an expression) and for any other name.
    static char Code(const char* name);

protected:
    // Skips `len` characters (never past the end of the text), then blanks.
    virtual const char* FromStringInternal(const char* text, size_t len);
};

// The operator of one row of the table.
template <OpcodeKind Kind> class OpcodeOf : public Opcode {
public:
    const char* FromString(const char* text) override
    {
        return FromStringInternal(text, std::strlen(OpcodeInfo(Kind).keyword));
    }
    char StringRep() const override { return OpcodeInfo(Kind).code; }
    bool ApplyMe(int a, int b, int& c) const override { return OpcodeApply(Kind, a, b, c); }
};

#define DDA_OPCODE_CLASS(name, keyword, code, precedence, operands)                                                    \
    class Opcode##name : public OpcodeOf<OpcodeKind##name> {};
DDA_OPCODES(DDA_OPCODE_CLASS)
#undef DDA_OPCODE_CLASS

#endif
