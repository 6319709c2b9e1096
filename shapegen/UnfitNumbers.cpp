/*
 * Looks through the numbers recorded for a parsed program and reports the first one that cannot be
 * used, with its place in the text and a sentence describing it. Entries are taken in recorded
 * order, and a figure's parameters come before its operators' numbers. A separate helper finds a
 * NUL byte in a text.
 */
#include "shapegen/UnfitNumbers.h"

#include <cmath>
#include <cstdio>

#include "shapegen/Figures/Figure.h"
#include "shapegen/Keywords.h"
#include "shapegen/ParseRecord.h"
#include "shapegen/Program.h"

namespace {

std::string Shown(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

std::string Ordinal(size_t i) { return std::to_string(i + 1); }

} // namespace

// position and detail are written only when the result is true.
bool FindUnfitNumber(const Program& program, const ParseRecord& record, size_t& position, std::string& detail)
{
    for (const ParseRecord::TextEntry& entry : record.Texts()) {
        if (entry.kind == ParseRecord::TextEntry::FigureText) {
            // An entry whose index has no figure in the program is passed over, which keeps the
            // access below in range.
            if (entry.figure >= program.Figures().size()) continue;
            const Figure& f = *program.Figures()[entry.figure];
            const std::vector<double>& param = f.GetParam();
            for (size_t i = 0; i < param.size(); ++i)
                if (!std::isfinite(param[i])) {
                    position = entry.position;
                    detail = "Parameter " + Ordinal(i) + " of " + entry.name + " is " + Shown(param[i]) +
                             ", not a finite number.";
                    return true;
                }
            for (const Figure::OperatorText& op : f.GetOperatorTexts())
                for (size_t i = 0; i < op.numbers.size(); ++i)
                    if (!std::isfinite(op.numbers[i])) {
                        // The operator's position is relative to the figure's text, so the start
                        // of that text is added.
                        position = entry.textStart + op.position;
                        detail = "Number " + Ordinal(i) + " of " + op.keyword + " is " + Shown(op.numbers[i]) +
                                 ", not a finite number.";
                        return true;
                    }
        } else if (entry.kind == ParseRecord::TextEntry::StatementText) {
            for (size_t i = 0; i < entry.numbers.size(); ++i) {
                const double v = entry.numbers[i];
                // Clone numbers run in groups of four led by the amount: i = 4 is the amount of
                // cloning 2, while i = 5 is reported as number 6 and need only be finite.
                const bool amount = StatementFind(entry.name) == StatementClone && i % 4 == 0;
                if (std::isfinite(v) && (!amount || (v >= 0 && v < 4294967296.0 && v == std::floor(v)))) continue;
                position = entry.position;
                detail = amount ? "The amount " + Shown(v) + " of cloning " + std::to_string(i / 4 + 1) +
                                      " is not a whole count from 0 to 4294967295."
                                : "Number " + Ordinal(i) + " of " + entry.name + " is " + Shown(v) +
                                      ", not a finite number.";
                return true;
            }
        }
    }
    return false;
}

// Gives std::string::npos when there is none.
size_t FindNulByte(const std::string& text) { return text.find('\0'); }
