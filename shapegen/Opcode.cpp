#include "shapegen/Opcode.h"

#include <cstring>

namespace {

template <class T> Opcode* CreateOpcode() { return new T(); }

struct OpcodeKeyword {
    const char* keyword;
    Opcode* (*create)();
};

// The keyword table; the first six rows take their codes from opcodeCodes.
const OpcodeKeyword opcodeKeywords[] = {
    {"AND", CreateOpcode<OpcodeAnd>},   {"OR", CreateOpcode<OpcodeOr>},      {"NOT", CreateOpcode<OpcodeNot>},
    {"(", CreateOpcode<OpcodeOpenPar>}, {")", CreateOpcode<OpcodeClosePar>}, {";", CreateOpcode<OpcodeEndOfLine>},
    {"^", CreateOpcode<OpcodeClone>},
};
const char opcodeCodes[] = "&|~();";
const size_t opcodeCount = sizeof(opcodeKeywords) / sizeof(opcodeKeywords[0]);

// Position of `name` in the keyword table, opcodeCount when it is none.
size_t FindKeyword(const char* name)
{
    if (name == nullptr) return opcodeCount;
    for (size_t i = 0; i < opcodeCount; ++i)
        if (std::strcmp(name, opcodeKeywords[i].keyword) == 0) return i;
    return opcodeCount;
}

} // namespace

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
    const size_t i = FindKeyword(name);
    if (i == opcodeCount) return nullptr;
    Opcode* op = opcodeKeywords[i].create();
    op->SetName(name);
    return op;
}

char Opcode::Code(const char* name)
{
    const size_t i = FindKeyword(name);
    return i < sizeof(opcodeCodes) - 1 ? opcodeCodes[i] : 0;
}

bool OpcodeAnd::ApplyMe(int a, int b, int& c) const
{
    c = (a != 0 && b != 0) ? 1 : 0;
    return true;
}

bool OpcodeOr::ApplyMe(int a, int b, int& c) const
{
    c = (a != 0 || b != 0) ? 1 : 0;
    return true;
}

bool OpcodeNot::ApplyMe(int a, int, int& c) const
{
    c = (a != 0) ? 0 : 1;
    return true;
}
