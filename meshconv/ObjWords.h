/*
 * Keeps the OBJ statement words and their codes in step by deriving both from one list,
 * DDA_OBJ_WORDS. The list takes a macro X and applies it to each row: here X makes the
 * enumerators, and the source file expands the same rows again into the strings of ObjWords, so a
 * code is also the index of its word. DecodeObj goes the other way, from text to code. The list
 * macro therefore has to stay defined after this header, while the small macros passed to it are
 * dropped after use. Words are written in upper case because DecodeObj changes only its input
 * before an exact comparison; a row in lower case would never match.
 */
#ifndef MESHCONV_OBJWORDS_H
#define MESHCONV_OBJWORDS_H

// The statement words of OBJ models, in table order: enumerator, word.
#define DDA_OBJ_WORDS(X)                                                                                               \
    X(Bevel, "BEVEL")                                                                                                  \
    X(Bmat, "BMAT")                                                                                                    \
    X(Cinterp, "C_INTERP")                                                                                             \
    X(Con, "CON")                                                                                                      \
    X(Cstype, "CSTYPE")                                                                                                \
    X(Ctech, "CTECH")                                                                                                  \
    X(Curv, "CURV")                                                                                                    \
    X(Curv2, "CURV2")                                                                                                  \
    X(Dinterp, "D_INTERP")                                                                                             \
    X(Deg, "DEG")                                                                                                      \
    X(End, "END")                                                                                                      \
    X(F, "F")                                                                                                          \
    X(G, "G")                                                                                                          \
    X(Hole, "HOLE")                                                                                                    \
    X(L, "L")                                                                                                          \
    X(Lod, "LOD")                                                                                                      \
    X(Mg, "MG")                                                                                                        \
    X(Mtllib, "MTLLIB")                                                                                                \
    X(O, "O")                                                                                                          \
    X(P, "P")                                                                                                          \
    X(Parm, "PARM")                                                                                                    \
    X(S, "S")                                                                                                          \
    X(Scrv, "SCRV")                                                                                                    \
    X(Shadowobj, "SHADOW_OBJ")                                                                                         \
    X(Sp, "SP")                                                                                                        \
    X(Stech, "STECH")                                                                                                  \
    X(Step, "STEP")                                                                                                    \
    X(Surf, "SURF")                                                                                                    \
    X(Traceobj, "TRACE_OBJ")                                                                                           \
    X(Trim, "TRIM")                                                                                                    \
    X(Usemtl, "USEMTL")                                                                                                \
    X(V, "V")                                                                                                          \
    X(Vn, "VN")                                                                                                        \
    X(Vt, "VT")                                                                                                        \
    X(Vp, "VP")

// Pastes the row's name onto the prefix, so X(F, "F") becomes ObjWordF. Values follow the row
// order from 0: ObjWordBevel is 0, ObjWordF is 11 and ObjWordVp is 34, which leaves the next value
// to the closing enumerator. That one serves as the length of ObjWords as well, so it must stay
// last and is no valid index into the array; check a result of DecodeObj against it before looking
// up the word. The comma belongs to the macro because the rows have no separator of their own. A
// row inserted in the middle shifts the codes after it, so code should use the enumerators, not
// their numbers.
#define DDA_OBJ_WORD_CODE(name, word) ObjWord##name,
// ObjWordLastest (35) stands for a word not in the table.
enum ObjWordCodes { DDA_OBJ_WORDS(DDA_OBJ_WORD_CODE) ObjWordLastest };
#undef DDA_OBJ_WORD_CODE

// The upper-case words by code.
extern const char* const ObjWords[ObjWordLastest];

// The code of the word, compared without regard to case; ObjWordLastest when
// the word is not in the table (also for words of more than 31 characters).
ObjWordCodes DecodeObj(const char* op);

#endif
