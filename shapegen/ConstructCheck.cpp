#include "shapegen/ConstructCheck.h"
#include "shapegen/Keywords.h"
#include "shapegen/UnfitNumbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "General/Definitions.h"
#include "General/TextInput.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/Figures/FigureFiled.h"
#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/ParseRecord.h"
#include "shapegen/Program.h"

namespace {

// Offsets count from 0 and the columns shown to the user from 1, so offset 0 reads "column 1: ".
std::string Column(size_t position) { return "column " + std::to_string(position + 1) + ": "; }

std::string Plural(size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

// Call it only when the two counts differ, since equal counts would fall into the "extra" branch.
// With 3 wanted and 2 given the text ends "the missing one is taken as 0."
std::string CountWarning(const std::string& what, size_t wanted, size_t given, const char* unit)
{
    std::string w = what + " takes " + std::to_string(wanted) + " " + unit + ", " + std::to_string(given) + " given; ";
    if (given < wanted)
        w += "the missing " + Plural(wanted - given, "one is", "ones are") + " taken as 0.";
    else
        w += "the extra " + Plural(given - wanted, "one is", "ones are") + " ignored.";
    return w;
}

// Why the file a figure names cannot be read; empty when it can. Opened
// as the readers open it: a FIFO or a directory is named, never waited on.
std::string FileProblem(const std::string& name)
{
    PathKind kind = PathMissing;
    FILE* f = OpenRegularFile(name.c_str(), kind);
    if (f != nullptr) {
        std::fclose(f);
        return std::string();
    }
    return kind == PathMissing ? std::string(std::strerror(errno)) : std::string("it is ") + PathKindText(kind);
}

void Refuse(ParseFailure& failure, size_t position, const std::string& expected, const std::string& detail)
{
    if (failure.failed) return; // the first refusal is the one shown
    failure.failed = true;
    failure.position = position;
    failure.expected = expected;
    failure.detail = detail;
}

// A figure file that cannot be read, or whose content the figure could not
// read, refuses the string: a target without the figure's points is not
// what was asked for.
void RefuseUnreadFiles(const Program& program, const ParseRecord& record, ParseFailure& failure)
{
    for (const ParseRecord::TextEntry& entry : record.Texts()) {
        if (entry.kind != ParseRecord::TextEntry::FigureText) continue;
        const Figure& figure = *program.Figures()[entry.figure];
        if (!figure.WordsNameFiles()) continue;
        const FigureFiled* filed = dynamic_cast<const FigureFiled*>(&figure);
        for (const auto& word : figure.GetWordTexts()) {
            // A file the figure read is not opened again.
            std::string why = filed != nullptr && filed->Loaded() ? std::string() : FileProblem(word.first);
            if (why.empty() && filed != nullptr && !filed->Loaded())
                why = filed->LoadFailure().empty() ? std::string("its content does not read") : filed->LoadFailure();
            if (!why.empty())
                Refuse(failure, entry.textStart + word.second, "a file that can be read",
                       entry.name + ": the file " + word.first + " cannot be read: " + why + ".");
        }
    }
}

// A number that reads but that no build can use (not finite, a cloning
// amount that would wrap) refuses the string at its place: the target would
// be empty, unbounded or other than asked without a word.
void RefuseUnfitNumbers(const Program& program, const ParseRecord& record, ParseFailure& failure)
{
    size_t at = 0;
    std::string why;
    if (FindUnfitNumber(program, record, at, why))
        Refuse(failure, at, why.compare(0, 10, "The amount") == 0 ? "a whole count" : "a finite number", why);
}

// The pieces of text[from, to) cut at the separators, each with its offset.
std::vector<std::pair<std::string, size_t>> Pieces(const std::string& text, size_t from, size_t to, const char* cut)
{
    std::vector<std::pair<std::string, size_t>> pieces;
    size_t start = from;
    for (size_t i = from; i <= to && i <= text.size(); ++i) {
        if (i < to && i < text.size() && std::strchr(cut, text[i]) == nullptr) continue;
        if (i > start) pieces.emplace_back(text.substr(start, i - start), start);
        start = i + 1;
    }
    return pieces;
}

// An argument of an operator or a statement that is not a number refuses
// the string at its place: it would be read as 0 (or as the number it
// starts with).
void RefuseWordArguments(const std::string& text, size_t from, size_t to, bool axisFirst, const std::string& who,
                         ParseFailure& failure)
{
    bool axis = axisFirst;
    for (const auto& piece : Pieces(text, from, to, axisFirst ? ", " : ",")) {
        std::string word = piece.first;
        size_t at = piece.second;
        while (!word.empty() && (word[0] == ' ' || word[0] == '"')) {
            word.erase(0, 1);
            ++at;
        }
        while (!word.empty() && (word.back() == ' ' || word.back() == '"')) word.pop_back();
        if (word.empty()) continue;
        if (axis) {
            axis = false;
            continue;
        }
        double v = 0.0;
        if (!WholeNumber(word.c_str(), v)) Refuse(failure, at, "a number", who + ": '" + word + "' is no number.");
    }
}

void RefuseWords(const Program& program, const ParseRecord& record, const std::string& text, ParseFailure& failure)
{
    for (const ParseRecord::TextEntry& entry : record.Texts()) {
        if (entry.kind == ParseRecord::TextEntry::FigureText) {
            for (const Figure::OperatorText& op : program.Figures()[entry.figure]->GetOperatorTexts()) {
                const size_t open = text.find('(', entry.textStart + op.position);
                const size_t close = entry.textStart + op.close;
                if (open < close)
                    RefuseWordArguments(text, open + 1, close,
                                        FigureOperatorInfo(FigureOperatorFind(op.keyword)).form == NumbersAxisAngle,
                                        op.keyword, failure);
            }
        } else if (entry.kind == ParseRecord::TextEntry::StatementText) {
            const size_t open = text.find('(', entry.position);
            const size_t close = open == std::string::npos ? open : text.find(')', open);
            if (open != std::string::npos)
                RefuseWordArguments(text, open + 1, close == std::string::npos ? text.size() : close, false, entry.name,
                                    failure);
        }
    }
}

// Levenshtein distance kept in a single row: before pass i, row[j] is the distance from the first
// i - 1 characters of a to the first j of b. "Box" and "Bx" give 1. An empty string gives the
// length of the other.
size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is needed twice, as the cell above now and as the diagonal of the
            // next column, so it is saved before being overwritten.
            const size_t up = row[j];
            const bool same = a[i - 1] == b[j - 1];
            row[j] = std::min(std::min(row[j] + 1, row[j - 1] + 1), diagonal + (same ? 0 : 1));
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string Lower(std::string s)
{
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string NearestFigureName(const std::string& name)
{
    std::string best;
    size_t bestScore = static_cast<size_t>(-1);
    for (const std::string& candidate : Figure::RegisteredNames()) {
        // Twice the edit distance of the lower-case names, plus one when the
        // case differs: a case slip comes before any other slip.
        const size_t score = 2 * EditDistance(Lower(name), Lower(candidate)) + (name == candidate ? 0 : 1);
        // Strictly less, so among equally near names the first registered one is kept.
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    // The limit is on the doubled score, with 1 left for a difference in case. A name of 5 letters
    // gives 2 * 2 + 1 = 5, so up to two edits pass; one of 9 letters gives 7, so three do. With no
    // registered names bestScore stays at its maximum and the result is empty.
    const size_t allowed = 2 * std::max<size_t>(2, name.size() / 3) + 1;
    return bestScore <= allowed ? best : std::string();
}

namespace {

// A placement operator as the figure read it, with its warnings.
void ReadOperator(const Figure::OperatorText& text, size_t textStart, CheckedItem& item,
                  std::vector<std::string>& warnings)
{
    CheckedOperator op;
    op.keyword = text.keyword;
    op.axis = text.axis;
    op.numbers = text.numbers;
    op.position = textStart + text.position;
    const FigureOperatorKind kind = FigureOperatorFind(op.keyword);
    const bool rotate = kind != FigureOperatorEnd && FigureOperatorInfo(kind).form == NumbersAxisAngle;
    if (rotate && (op.axis.empty() || OrientFromSymbol(op.axis[0]) == AxisEnd))
        warnings.push_back(Column(op.position) + op.keyword + ": the axis '" + op.axis +
                           "' is no axis letter (x, y or z); no rotation is made.");
    if (op.numbers.size() != text.wanted)
        warnings.push_back(Column(op.position) +
                           CountWarning(op.keyword, text.wanted, op.numbers.size(), rotate ? "angle" : "numbers"));
    item.operators.push_back(op);
}

// A figure of the program as the parser read it, with its warnings.
CheckedItem ReadFigure(const ParseRecord::TextEntry& entry, const Figure& figure, std::vector<std::string>& warnings)
{
    CheckedItem item;
    item.kind = CheckedItem::Figure;
    item.name = entry.name;
    item.position = entry.position;
    if (!entry.nameAndParenthesis)
        warnings.push_back(Column(entry.position + entry.name.size()) +
                           "the opening parenthesis should follow the figure name " + entry.name +
                           " directly; the character after the name is skipped.");
    if (const FigureOriented* oriented = dynamic_cast<const FigureOriented*>(&figure)) {
        item.orientation = oriented->GetOrientationText();
        for (char c : item.orientation)
            if (c != '-' && c != ' ' && OrientFromSymbol(c) == AxisEnd) {
                warnings.push_back(Column(entry.textStart) + entry.name + ": the orientation '" + item.orientation +
                                   "' is no axis letter (x, y or z); it is taken as z.");
                break;
            }
    }
    for (size_t at : entry.emptyFields)
        warnings.push_back(Column(at) + "an empty field is no value: it is skipped, and the values after it move up "
                                        "one place.");
    item.numbers = figure.GetParam();
    for (const auto& word : figure.GetWordTexts()) item.words.push_back(word.first);
    const size_t needed = figure.NeededParams();
    if (item.numbers.size() > needed && !Figure::HasOpenParameterList(entry.name) && item.words.empty())
        warnings.push_back(Column(entry.textStart) +
                           CountWarning(entry.name, needed, item.numbers.size(), "parameters"));
    const Vect3<unsigned char>& m = figure.GetMaterial();
    for (size_t c = 0; c < 3; ++c) item.material[c] = m[c];
    for (const Figure::OperatorText& op : figure.GetOperatorTexts()) ReadOperator(op, entry.textStart, item, warnings);
    return item;
}

// A '^' statement as the parser read it, with its warnings.
CheckedItem ReadStatement(const ParseRecord::TextEntry& entry, std::vector<std::string>& warnings)
{
    CheckedItem item;
    item.kind = CheckedItem::Statement;
    item.name = entry.name;
    item.position = entry.position;
    item.numbers = entry.numbers;
    const size_t given = item.numbers.size();
    const std::string where = Column(entry.position);
    const StatementKind kind = StatementFind(entry.name);
    if (kind == StatementClone) {
        if (given % 4 != 0 || given == 0)
            warnings.push_back(where + "Clone takes groups of 4 numbers (amount, then the vector x, y, z), " +
                               std::to_string(given) + " given; the last " + std::to_string(given % 4) + " " +
                               Plural(given % 4, "is", "are") + " ignored.");
        for (size_t g = 0; g + 3 < given; g += 4)
            if (item.numbers[g] < 0 || item.numbers[g] != std::trunc(item.numbers[g]))
                warnings.push_back(where + "Clone amount " + std::to_string(item.numbers[g]) +
                                   " is not a whole number of copies; it is truncated (a negative one is ignored).");
    } else if (kind == StatementGranules) {
        // The parser refuses a Granules statement whose fields do not read.
    } else if (given != 2) {
        warnings.push_back(where + CountWarning(StatementInfo(StatementPeriodic).keyword, 2, given,
                                                "numbers (periods along y and z)"));
    }
    return item;
}

// The program as the parser read it: its steps in the order written and
// what in them is probably not meant.
void ReadProgram(const Program& program, const ParseRecord& record, CheckReport& report)
{
    std::vector<std::string>& warnings = report.warnings;
    for (const ParseRecord::TextEntry& entry : record.Texts()) {
        if (entry.kind == ParseRecord::TextEntry::FigureText) {
            report.items.push_back(ReadFigure(entry, *program.Figures()[entry.figure], warnings));
        } else if (entry.kind == ParseRecord::TextEntry::StatementText) {
            report.items.push_back(ReadStatement(entry, warnings));
        } else {
            CheckedItem item;
            item.kind = CheckedItem::SetOperator;
            item.name = entry.name;
            item.position = entry.position;
            report.items.push_back(item);
        }
    }
    // The parser stops at the first ';'.
    const size_t end = report.text.find(';');
    const size_t after = end == std::string::npos ? end : report.text.find_first_not_of(" \t\r\n", end + 1);
    if (after != std::string::npos)
        warnings.push_back(Column(after) + "the text after the first ';' is not read (the string ends there).");
    if (record.UnreadPosition() != ParseRecord::NothingUnread)
        warnings.push_back(Column(record.UnreadPosition()) + "'" + record.UnreadWord() +
                           "' at the end of the string is not read (a figure needs its parameters in parentheses).");
    // A composition index of 0 (a Compose of 0); the gaps are found from the
    // figures, files included (GapWarning).
    for (const CheckedItem& item : report.items)
        if (item.kind == CheckedItem::Figure &&
            (item.material[0] == 0 || item.material[1] == 0 || item.material[2] == 0))
            warnings.push_back(Column(item.position) + item.name +
                               ": a composition index of 0; compositions count from 1 (the solver refuses 0).");
}

// The composition indices the figures give their points (a figure read from
// a file those of its dipoles) must run from 1 to their number.
void GapWarning(const Program& program, std::vector<std::string>& warnings)
{
    // A std::set drops duplicates and keeps its values in order, so *rbegin() is the largest index
    // used.
    std::set<unsigned int> used;
    for (const std::unique_ptr<Figure>& f : program.Figures()) f->CollectMaterials(used);
    // 0 has its own warning in ReadProgram, and left in the set it would upset the count below.
    used.erase(0);
    // Distinct indices from 1 up have no gap exactly when the largest equals their number. For {1,
    // 2, 4} the largest is 4 and the size 3, so the loop below finds 3 missing.
    if (used.empty() || *used.rbegin() == used.size()) return;
    std::string missing;
    for (unsigned int i = 1; i < *used.rbegin(); ++i)
        if (used.count(i) == 0) missing += (missing.empty() ? "" : ", ") + std::to_string(i);
    // Missing indices are joined by commas, so a comma in the list means more than one and selects
    // "are".
    warnings.push_back("The composition indices go up to " + std::to_string(*used.rbegin()) + " but " + missing + " " +
                       (missing.find(',') == std::string::npos ? "is" : "are") +
                       " not used; the indices must run from 1 to the number of compositions.");
}

} // namespace

CheckReport CheckConstruction(const std::string& input)
{
    ConstructTarget probe(nullptr);
    probe.ParseUnbound(input);
    return CheckParsed(input, probe);
}

CheckReport CheckParsed(const std::string& input, const ConstructTarget& probe)
{
    CheckReport report;
    std::vector<char> buffer(input.begin(), input.end());
    buffer.push_back('\0');
    trim(buffer.data());
    report.text = buffer.data();

    const bool parsed = probe.GetStatus() == ConstructorNoError && probe.GetConstructor() != nullptr;
    const ConstructorError& record = probe.GetParseError();
    ParseFailure& failure = report.failure;
    if (parsed) {
        const Program& program = probe.GetConstructor()->GetProgram();
        const ParseRecord& read = probe.GetConstructor()->GetParseRecord();
        ReadProgram(program, read, report);
        GapWarning(program, report.warnings);
        RefuseUnreadFiles(program, read, failure);
        RefuseWords(program, read, report.text, failure);
        RefuseUnfitNumbers(program, read, failure);
        report.bounds = failure.failed ? BoundsFailed : ConstructionBounds(probe, report.lo, report.hi);
        return report;
    }
    // The parser is the judge, and says where and why itself.
    report.bounds = BoundsFailed;
    failure.failed = true;
    const bool parenthesis = record.parenthesis != ConstructorError::NoParenthesis;
    // An unmatched parenthesis says all itself.
    failure.expected = parenthesis ? std::string() : record.expected;
    failure.position = parenthesis ? record.parenthesis : record.position;
    failure.detail = record.detail;
    if (!record.unknown.empty()) {
        const std::string near = NearestFigureName(record.unknown);
        if (!near.empty()) failure.detail += " Did you mean " + near + "? (Names are case-sensitive.)";
    }
    if (failure.position > report.text.size()) failure.position = report.text.size();
    return report;
}

BoundsKind AutomaticLimits(const CheckReport& report, TargetLimits& limits)
{
    // A failed parse leaves bounds at BoundsFailed, so callers may pass any report and must look
    // at the returned kind before using limits.
    if (report.bounds == BoundsBounded) WidenedLimits(report.lo, report.hi, limits);
    return report.bounds;
}
