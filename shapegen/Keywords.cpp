/*
 * Looks up the language's figure operators and statements in two tables, by kind or by keyword;
 * both tables expand the same lists as the enumerators, so a row's index is its kind.
 */
#include "shapegen/Keywords.h"

namespace {

// Rows are made on first use: the keywords are constants of another unit.
const KeywordRow* OperatorRows()
{
    // Five operators fill rows 0 to 4, so FigureOperatorEnd (5) indexes the closing row.
    static const KeywordRow rows[] = {
#define DDA_KEYWORD_ROW(name, keyword, numbers, form, absolute) {keyword, numbers, form, absolute},
        DDA_FIGURE_OPERATORS(DDA_KEYWORD_ROW){"", 0, NumbersList, false},
    };
    return rows;
}

const KeywordRow* StatementRows()
{
    static const KeywordRow rows[] = {
        DDA_STATEMENTS(DDA_KEYWORD_ROW){"", 0, NumbersList, false},
#undef DDA_KEYWORD_ROW
    };
    return rows;
}

template <typename Kind> Kind Find(const KeywordRow* rows, Kind end, const std::string& word)
{
    // Stops before the closing row, whose keyword is never compared; a match in row 2 gives
    // FigureOperatorRotate.
    for (int k = 0; k < end; ++k)
        if (word == rows[k].keyword) return static_cast<Kind>(k);
    return end;
}

} // namespace

const KeywordRow& FigureOperatorInfo(FigureOperatorKind kind)
{
    return OperatorRows()[kind < FigureOperatorEnd ? kind : FigureOperatorEnd];
}

const KeywordRow& StatementInfo(StatementKind kind)
{
    // A kind above StatementEnd reads the closing row, not memory past the table.
    return StatementRows()[kind < StatementEnd ? kind : StatementEnd];
}

FigureOperatorKind FigureOperatorFind(const std::string& word) { return Find(OperatorRows(), FigureOperatorEnd, word); }

StatementKind StatementFind(const std::string& word) { return Find(StatementRows(), StatementEnd, word); }
