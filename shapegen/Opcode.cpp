/*
 * Expands the operator table into an array of rows and an array of creator functions, both in
 * enumerator order, so that one OpcodeKind indexes either. A keyword is first turned into its
 * kind, and the kind then selects the row, the creator or the set operation. The token class is a
 * thin layer over these lookups.
 */
#include "shapegen/Opcode.h"

#include <cstring>

namespace {

const OpcodeRow opcodeRows[] = {
#define DDA_OPCODE_ROW(name, keyword, code, precedence, operands) {keyword, code, precedence, operands},
    DDA_OPCODES(DDA_OPCODE_ROW)
#undef DDA_OPCODE_ROW
        {"", 0, 0, 0},
};

template <class T> Opcode* CreateOpcode() { return new T(); }

Opcode* (*const opcodeCreators[])() = {
#define DDA_OPCODE_CREATOR(name, keyword, code, precedence, operands) CreateOpcode<Opcode##name>,
    DDA_OPCODES(DDA_OPCODE_CREATOR)
#undef DDA_OPCODE_CREATOR
};

} // namespace

const OpcodeRow& OpcodeInfo(OpcodeKind kind) { return opcodeRows[kind < OpcodeKindEnd ? kind : OpcodeKindEnd]; }

OpcodeKind OpcodeFind(const char* name)
{
    if (name == nullptr) return OpcodeKindEnd;
    for (int i = 0; i < OpcodeKindEnd; ++i)
        if (std::strcmp(name, opcodeRows[i].keyword) == 0) return static_cast<OpcodeKind>(i);
    return OpcodeKindEnd;
}

// The operands are passed by value, so c may be the variable that supplied a or b; Program stores
// results in place that way.
bool OpcodeApply(OpcodeKind kind, int a, int b, int& c)
{
    switch (kind) {
    case OpcodeKindAnd:
        c = (a != 0 && b != 0) ? 1 : 0;
        return true;
    case OpcodeKindOr:
    // OVER holds the same points as OR; Program::Evaluate decides separately whose composition a
    // point takes.
    case OpcodeKindOver:
        c = (a != 0 || b != 0) ? 1 : 0;
        return true;
    case OpcodeKindNot:
        c = (a != 0) ? 0 : 1;
        return true;
    default:
        return false;
    }
}

const char* Opcode::FromString(const char* text) { return FromStringInternal(text, 0); }

char Opcode::StringRep() const { return 0; }

bool Opcode::ApplyMe(int, int, int&) const { return false; }

const char* Opcode::FromStringInternal(const char* text, size_t len)
{
    if (text == nullptr) return text;
    for (size_t i = 0; i < len && *text != '\0'; ++i) ++text;
    while (*text == ' ') ++text;
    return text;
}

Opcode* Opcode::Create(const char* name)
{
    const OpcodeKind kind = OpcodeFind(name);
    if (kind == OpcodeKindEnd) return nullptr;
    Opcode* op = opcodeCreators[kind]();
    op->SetName(name);
    return op;
}

char Opcode::Code(const char* name)
{
    const OpcodeKind kind = OpcodeFind(name);
    // An unknown name reads the closing row, whose code is 0.
    return kind == OpcodeKindClone ? 0 : OpcodeInfo(kind).code;
}
