#ifndef SHAPEGEN_KEYWORDS_H
#define SHAPEGEN_KEYWORDS_H

#include <cstddef>
#include <string>

#include "General/Definitions.h"

// The keywords of the construction language beside the figures and the set
// operators (Opcode.h), one row each: the figure operators that follow a
// figure after '&', and the statements that follow '^'. A row holds the
// enumerator suffix, the keyword (General/Definitions), how many numbers it
// takes, how they are read and whether an absolute figure takes it. The
// figures, the check and the playground's completion read these tables.
enum KeywordNumbers {
    NumbersVector,     // three numbers: a vector
    NumbersTwoVectors, // six numbers: a normal and a point
    NumbersAxisAngle,  // an axis letter and one number: an angle in degrees
    NumbersList        // numbers one after another
};

#define DDA_FIGURE_OPERATORS(X)                                                                                        \
    X(ShiftA, StringShiftA, 3, NumbersVector, false)                                                                   \
    X(ShiftB, StringShiftB, 3, NumbersVector, false)                                                                   \
    X(Rotate, StringRotate, 1, NumbersAxisAngle, false)                                                                \
    X(Cut, StringCut, 6, NumbersTwoVectors, false)                                                                     \
    X(Compose, StringCompose, 3, NumbersVector, false)

// A statement's count is that of one group: Clone takes groups of four
// (amount and vector), Periodic two periods.
#define DDA_STATEMENTS(X)                                                                                              \
    X(Clone, StringClone, 4, NumbersList, true)                                                                        \
    X(Periodic, StringPeriodic, 2, NumbersList, true)                                                                  \
    X(Granules, StringGranules, 5, NumbersList, true)

enum FigureOperatorKind {
#define DDA_KEYWORD_ENUM(name, keyword, numbers, form, absolute) FigureOperator##name,
    DDA_FIGURE_OPERATORS(DDA_KEYWORD_ENUM) FigureOperatorEnd
};

enum StatementKind {
#define DDA_STATEMENT_ENUM(name, keyword, numbers, form, absolute) Statement##name,
    DDA_STATEMENTS(DDA_STATEMENT_ENUM) StatementEnd
};

#undef DDA_KEYWORD_ENUM
#undef DDA_STATEMENT_ENUM

struct KeywordRow {
    const char* keyword;
    size_t numbers;
    KeywordNumbers form;
    bool absolute; // an absolute figure takes it
};

// The row of a figure operator or statement; the row of the End kind has an
// empty keyword and takes no number.
const KeywordRow& FigureOperatorInfo(FigureOperatorKind kind);
const KeywordRow& StatementInfo(StatementKind kind);
// The kind whose keyword is word (compared exactly); the End kind when none.
FigureOperatorKind FigureOperatorFind(const std::string& word);
StatementKind StatementFind(const std::string& word);

#endif
