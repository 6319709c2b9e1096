/*
 * Upper-cases a bounded copy of a word and scans the table for it in code order, so "vn" yields
 * 32.
 */
#include "meshconv/ObjWords.h"

#include <cctype>
#include <cstring>

#define DDA_OBJ_WORD_TEXT(name, word) word,
const char* const ObjWords[ObjWordLastest] = {DDA_OBJ_WORDS(DDA_OBJ_WORD_TEXT)};
#undef DDA_OBJ_WORD_TEXT

ObjWordCodes DecodeObj(const char* op)
{
    const size_t longest = 31;
    if (op == nullptr) return ObjWordLastest;
    const size_t len = std::strlen(op);
    if (len > longest) return ObjWordLastest;
    char upper[longest + 1];
    // The inner cast matters: toupper is undefined for negative char values other than EOF, which
    // non-ASCII bytes can give.
    for (size_t i = 0; i < len; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(op[i])));
    upper[len] = '\0';
    for (int code = 0; code < ObjWordLastest; ++code)
        if (std::strcmp(upper, ObjWords[code]) == 0) return static_cast<ObjWordCodes>(code);
    return ObjWordLastest;
}
