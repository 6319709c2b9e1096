#ifndef SHAPEGEN_OPCODE_H
#define SHAPEGEN_OPCODE_H

#include <cstddef>

#include "shapegen/Token.h"

// An operator of the construction language: the set operators AND, OR and
// NOT, the parentheses, the end marker ';' and the global-statement marker
// '^'. Keywords are upper case and compared exactly ("and" is no operator).
class Opcode : public Token {
public:
    ~Opcode() override {}

    // The text position after the operator's keyword and the blanks after it.
    virtual const char* FromString(const char* text);
    // The operator's one-character code ('&', '|', '~', '(', ')', ';', '^');
    // 0 for the plain base.
    virtual char StringRep() const;
    // Computes c from the operands a and b (0 or 1); false when the operator
    // computes no value (everything but AND, OR and NOT).
    virtual bool ApplyMe(int a, int b, int& c) const;

    // A new operator for the keyword `name` (the caller owns it), named
    // `name`; null when `name` is no operator keyword.
    static Opcode* Create(const char* name);
    // The code of the keyword from "&|~();", 0 for "^" and for any other name.
    static char Code(const char* name);

protected:
    // Skips `len` characters (never past the end of the text), then blanks.
    virtual const char* FromStringInternal(const char* text, size_t len);
};

// The operators; each keyword is skipped by its own length.
template <char Rep, size_t KeywordLength> class OpcodeOf : public Opcode {
public:
    const char* FromString(const char* text) override { return FromStringInternal(text, KeywordLength); }
    char StringRep() const override { return Rep; }
};

class OpcodeAnd : public OpcodeOf<'&', 3> {
public:
    bool ApplyMe(int a, int b, int& c) const override;
};

class OpcodeOr : public OpcodeOf<'|', 2> {
public:
    bool ApplyMe(int a, int b, int& c) const override;
};

// Unary: b is not used.
class OpcodeNot : public OpcodeOf<'~', 3> {
public:
    bool ApplyMe(int a, int b, int& c) const override;
};

class OpcodeOpenPar : public OpcodeOf<'(', 1> {};
class OpcodeClosePar : public OpcodeOf<')', 1> {};
class OpcodeEndOfLine : public OpcodeOf<';', 1> {};
class OpcodeClone : public OpcodeOf<'^', 1> {};

#endif
