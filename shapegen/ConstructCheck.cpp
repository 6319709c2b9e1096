#include "shapegen/ConstructCheck.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/TextInput.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/Figures/FigureFormulable.h"
#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/Opcode.h"
#include "shapegen/Program.h"

namespace {

const char* const separators = " &,{}();^";

bool IsSeparator(char c) { return c != '\0' && std::strchr(separators, c) != nullptr; }

std::string Column(size_t position) { return "column " + std::to_string(position + 1) + ": "; }

// The pieces of text between separators, as the standard tokenizer cuts
// them (adjacent separators give no empty piece), with their offsets.
std::vector<std::pair<std::string, size_t>> Pieces(const std::string& text, const char* cut)
{
    std::vector<std::pair<std::string, size_t>> pieces;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = text.find_first_not_of(cut, i);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(cut, start);
        if (end == std::string::npos) end = text.size();
        pieces.emplace_back(text.substr(start, end - start), start);
        i = end;
    }
    return pieces;
}

// A parameter as the figures read it: its first two double quotes dropped,
// leading blanks skipped.
std::string Unquoted(std::string s)
{
    for (int q = 0; q < 2; ++q) {
        const size_t at = s.find('"');
        if (at == std::string::npos) break;
        s.erase(at, 1);
    }
    const size_t start = s.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : s.substr(start);
}

bool IsNumber(const std::string& s, double& v)
{
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return *end == '\0';
}

std::string Plural(size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

std::string CountWarning(const std::string& what, size_t wanted, size_t given, const char* unit)
{
    std::string w = what + " takes " + std::to_string(wanted) + " " + unit + ", " + std::to_string(given) + " given; ";
    if (given < wanted)
        w += "the missing " + Plural(wanted - given, "one is", "ones are") + " taken as 0.";
    else
        w += "the extra " + Plural(given - wanted, "one is", "ones are") + " ignored.";
    return w;
}

// Reads the operators of a figure's text (after its parameter list) into
// item, with their warnings.
void ReadOperators(const std::string& s, size_t from, size_t to, CheckedItem& item, std::vector<std::string>& warnings)
{
    for (size_t i = from; i < to; ++i) {
        if (s[i] != '&') continue;
        size_t k = i + 1;
        while (k < to && s[k] == ' ') ++k;
        const size_t len = std::strcspn(s.c_str() + k, "(,)");
        CheckedOperator op;
        op.keyword = s.substr(k, len);
        op.position = k;
        const size_t open = k + len;
        const size_t close = s.find(')', open);
        if (open >= s.size() || s[open] != '(' || close == std::string::npos) continue;
        const std::string args = s.substr(open + 1, close - open - 1);
        const std::string where = Column(k) + op.keyword;
        size_t wanted = 3;
        std::vector<std::pair<std::string, size_t>> fields;
        if (op.keyword == StringRotate) {
            fields = Pieces(args, ", ");
            if (!fields.empty()) {
                op.axis = fields.front().first;
                fields.erase(fields.begin());
            }
            if (op.axis.empty() || OrientFromSymbol(op.axis[0]) == AxisEnd)
                warnings.push_back(where + ": the axis '" + op.axis +
                                   "' is no axis letter (x, y or z); no rotation is made.");
            wanted = 1;
        } else {
            fields = Pieces(args, ",");
            if (op.keyword == StringCut) wanted = 6;
        }
        for (const auto& f : fields) op.numbers.push_back(std::atof(f.first.c_str()));
        if (fields.size() != wanted)
            warnings.push_back(Column(k) + CountWarning(op.keyword, wanted, fields.size(),
                                                        op.keyword == StringRotate ? "angle" : "numbers"));
        if (op.keyword == StringCompose && op.numbers.size() >= 1)
            for (size_t c = 0; c < 3; ++c) {
                const double v = c < op.numbers.size() ? op.numbers[c] : 0.0;
                item.material[c] =
                    std::fabs(v) < 9.0e18 ? static_cast<unsigned int>(static_cast<long long>(v) & 0xFF) : 0;
            }
        item.operators.push_back(op);
    }
}

void CheckFile(const std::string& figure, const std::string& name, size_t position, std::vector<std::string>& warnings)
{
    // Opened as the readers open it: a FIFO or a directory is named, never
    // waited on.
    PathKind kind = PathMissing;
    FILE* f = OpenRegularFile(name.c_str(), kind);
    if (f != nullptr) {
        std::fclose(f);
        return;
    }
    const std::string reason =
        kind == PathMissing ? std::string(std::strerror(errno)) : std::string("it is ") + PathKindText(kind);
    warnings.push_back(Column(position) + figure + ": the file " + name + " cannot be read: " + reason + ".");
}

size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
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
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keeps the lines a figure says while its text is read; Release hands them
// over and puts the previous sink back.
class FigureLines {
public:
    FigureLines() : oldSink(GetMessageSink(&oldContext)), released(false) { SetMessageSink(Keep, &text); }
    ~FigureLines() { Release(); }
    std::string Release()
    {
        if (!released) SetMessageSink(oldSink, oldContext);
        released = true;
        return text;
    }

private:
    static void Keep(void* context, const char* line) { *static_cast<std::string*>(context) += line; }
    void* oldContext = nullptr;
    MessageSink oldSink;
    bool released;
    std::string text;
};

} // namespace

std::string NearestFigureName(const std::string& name)
{
    std::string best;
    size_t bestScore = static_cast<size_t>(-1);
    for (const std::string& candidate : Figure::RegisteredNames()) {
        // Twice the edit distance of the lower-case names, plus one when the
        // case differs: a case slip comes before any other slip.
        const size_t score = 2 * EditDistance(Lower(name), Lower(candidate)) + (name == candidate ? 0 : 1);
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    const size_t allowed = 2 * std::max<size_t>(2, name.size() / 3) + 1;
    return bestScore <= allowed ? best : std::string();
}

namespace {

// The walk of the check over the trimmed string: items, warnings and, for a
// string it cannot read, where and why (in failure.detail).
void Walk(const std::string& s, CheckReport& report)
{
    std::vector<std::string>& warnings = report.warnings;
    ParseFailure& failure = report.failure;
    auto fail = [&failure](size_t position, const std::string& detail) {
        failure.failed = true;
        failure.position = position;
        failure.detail = detail;
    };
    if (s.empty()) {
        fail(0, "The construction string is empty.");
        return;
    }

    std::vector<size_t> openParens;
    // An operand (a figure, NOT or '(') must come where one is wanted, an
    // operator (AND, OR, ')' or ';') after one.
    bool wantOperand = true;
    bool global = false;
    size_t pos = s.find_first_not_of(' ');
    while (pos != std::string::npos && pos < s.size()) {
        size_t n = 0;
        while (pos + n < s.size() && !IsSeparator(s[pos + n])) ++n;
        if (s.find_first_of(separators, pos + n) == std::string::npos) {
            if (n > 0)
                warnings.push_back(Column(pos) + "'" + s.substr(pos, n) +
                                   "' at the end of the string is not read (a figure needs its parameters in "
                                   "parentheses).");
            break;
        }
        const std::string name = n > 0 ? s.substr(pos, n) : s.substr(pos, 1);
        if (global) {
            global = false;
            if (name != StringClone && name != StringPeriodic) {
                fail(pos, name + " is no statement.");
                return;
            }
            const size_t args = pos + name.size() + 1;
            const size_t close = s.find(')', args);
            const size_t end = close == std::string::npos ? s.size() : close;
            CheckedItem item;
            item.kind = CheckedItem::Statement;
            item.name = name;
            item.position = pos;
            const std::string text = args < end ? s.substr(args, end - args) : std::string();
            for (const auto& piece : Pieces(text, ",)"))
                item.numbers.push_back(std::atof(Unquoted(piece.first).c_str()));
            const size_t given = item.numbers.size();
            if (name == StringClone) {
                if (given % 4 != 0 || given == 0)
                    warnings.push_back(Column(pos) +
                                       "Clone takes groups of 4 numbers (amount, then the vector x, "
                                       "y, z), " +
                                       std::to_string(given) + " given; the last " + std::to_string(given % 4) + " " +
                                       Plural(given % 4, "is", "are") + " ignored.");
                for (size_t g = 0; g + 3 < given; g += 4)
                    if (item.numbers[g] < 0 || item.numbers[g] != std::trunc(item.numbers[g]))
                        warnings.push_back(Column(pos) + "Clone amount " + std::to_string(item.numbers[g]) +
                                           " is not a whole number of copies; it is truncated (a negative one is "
                                           "ignored).");
            } else if (given != 2) {
                warnings.push_back(Column(pos) + CountWarning("Periodic", 2, given, "numbers (periods along y and z)"));
            }
            report.items.push_back(item);
            pos = close == std::string::npos ? s.size() : close + 1;
            continue;
        }

        std::unique_ptr<Figure> figure(n > 0 ? Figure::Create(name.c_str()) : nullptr);
        if (figure) {
            if (!wantOperand) {
                fail(pos, "Two figures need a set operator (AND, OR, OVER) between them.");
                return;
            }
            wantOperand = false;
            CheckedItem item;
            item.kind = CheckedItem::Figure;
            item.name = name;
            item.position = pos;
            const size_t textStart = pos + n + 1;
            if (pos + n >= s.size() || s[pos + n] != '(') {
                fail(pos + n, "The opening parenthesis must follow the figure name " + name + " directly.");
                return;
            }
            FigureLines lines;
            const char* r = figure->FromString(s.c_str() + textStart);
            lines.Release();
            if (r == nullptr) {
                // The parser says why (the figure's own complaint).
                fail(textStart + figure->GetParserCurPos(), "The parameters of " + name + " do not read.");
                return;
            }
            const size_t textEnd = static_cast<size_t>(r - s.c_str());
            size_t listStart = textStart;
            if (dynamic_cast<FigureOriented*>(figure.get()) != nullptr) {
                const size_t field = s.find_first_of(",)", textStart);
                item.orientation = s.substr(textStart, field - textStart);
                listStart = field + 1;
                for (char c : item.orientation)
                    if (c != '-' && c != ' ' && OrientFromSymbol(c) == AxisEnd) {
                        warnings.push_back(Column(textStart) + name + ": the orientation '" + item.orientation +
                                           "' is no axis letter (x, y or z); it is taken as z.");
                        break;
                    }
            }
            // The tokenizer gives no empty piece: ",," is no parameter, and
            // what follows it moves up one place.
            for (size_t i = textStart; i + 1 < textEnd; ++i)
                if (s[i] == ',' && (s[i + 1] == ',' || s[i + 1] == ')'))
                    warnings.push_back(Column(i + 1) + "an empty field is no value: it is skipped, and the values "
                                                       "after it move up one place.");
            const size_t listEnd = std::min(s.find(')', listStart), textEnd);
            item.numbers = figure->GetParam();
            const bool formula = dynamic_cast<FigureFormulable*>(figure.get()) != nullptr;
            if (listStart < listEnd)
                for (const auto& piece : Pieces(s.substr(listStart, listEnd - listStart), ",")) {
                    if (piece.first.find_first_of("{}") != std::string::npos) continue;
                    const std::string value = Unquoted(piece.first);
                    double v;
                    if (value.empty() || IsNumber(value, v)) continue;
                    item.words.push_back(value);
                    if (!formula) CheckFile(name, value, listStart + piece.second, warnings);
                }
            const size_t needed = figure->NeededParams();
            if (item.numbers.size() > needed && !Figure::HasOpenParameterList(name) && item.words.empty())
                warnings.push_back(Column(textStart) + CountWarning(name, needed, item.numbers.size(), "parameters"));
            const Vect3<unsigned char>& m = figure->GetMaterial();
            for (size_t c = 0; c < 3; ++c) item.material[c] = m[c];
            ReadOperators(s, listEnd, textEnd, item, warnings);
            if (!figure->IsLoadable()) {
                for (size_t c = 0; c < 3; ++c) item.material[c] = figure->GetMaterial()[c];
            }
            report.items.push_back(item);
            pos = textEnd;
            continue;
        }

        std::unique_ptr<Opcode> op(Opcode::Create(name.c_str()));
        if (!op) {
            std::string detail = name + " is no figure name.";
            const std::string near = n > 0 ? NearestFigureName(name) : std::string();
            if (!near.empty()) detail += " Did you mean " + near + "? (Names are case-sensitive.)";
            fail(pos, detail);
            return;
        }
        CheckedItem item;
        item.kind = CheckedItem::SetOperator;
        item.name = name;
        item.position = pos;
        const char code = op->StringRep();
        if (code == '(') openParens.push_back(pos);
        if (code == ')') {
            if (openParens.empty()) {
                fail(pos, "Unmatched ')' at column " + std::to_string(pos + 1) +
                              ": no opening parenthesis comes before it.");
                return;
            }
            openParens.pop_back();
        }
        // From the operator table: a binary set operator stands between two
        // operands, a unary one (NOT) and '(' where an operand is wanted.
        const int operands = OpcodeInfo(OpcodeFind(name.c_str())).operands;
        const bool operand = operands == 1 || code == '(';
        if (code != '^' && operand != wantOperand) {
            fail(pos, operand ? name + " needs a set operator (AND, OR, OVER) before it."
                              : name + " needs a figure before it.");
            return;
        }
        if (operands == 2) wantOperand = true;
        if (code == '^') global = true;
        report.items.push_back(item);
        pos = static_cast<size_t>(op->FromString(s.c_str() + pos) - s.c_str());
        if (code == ';') break;
    }
    if (!openParens.empty()) {
        fail(openParens.back(),
             "Unmatched '(' at column " + std::to_string(openParens.back() + 1) + ": it is never closed.");
        return;
    }
    if (wantOperand) {
        fail(s.size(), "The string ends where a figure is wanted.");
        return;
    }

    // A composition index of 0 (a Compose of 0); the gaps are found from the
    // parsed figures, files included (GapWarning).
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
    std::set<unsigned int> used;
    for (const std::unique_ptr<Figure>& f : program.Figures()) f->CollectMaterials(used);
    used.erase(0);
    if (used.empty() || *used.rbegin() == used.size()) return;
    std::string missing;
    for (unsigned int i = 1; i < *used.rbegin(); ++i)
        if (used.count(i) == 0) missing += (missing.empty() ? "" : ", ") + std::to_string(i);
    warnings.push_back("The composition indices go up to " + std::to_string(*used.rbegin()) + " but " + missing + " " +
                       (missing.find(',') == std::string::npos ? "is" : "are") +
                       " not used; the indices must run from 1 to the number of compositions.");
}

} // namespace

CheckReport CheckConstruction(const std::string& input)
{
    CheckReport report;
    std::vector<char> buffer(input.begin(), input.end());
    buffer.push_back('\0');
    trim(buffer.data());
    report.text = buffer.data();
    Walk(report.text, report);

    ConstructTarget probe(nullptr, Vect3<double>(-ProbeLimit, -ProbeLimit, -ProbeLimit),
                          Vect3<double>(ProbeLimit, ProbeLimit, ProbeLimit));
    const bool parsed = probe.FromString(input.c_str());
    const ConstructorError& record = probe.GetParseError();
    ParseFailure& failure = report.failure;
    if (parsed) {
        // The parser is the judge: what the walk could not read is only a
        // warning then.
        if (failure.failed)
            report.warnings.push_back(Column(failure.position) + "the check cannot read the string from here (" +
                                      failure.detail + ").");
        failure = ParseFailure();
        GapWarning(probe.GetConstructor()->GetProgram(), report.warnings);
        report.bounds = ConstructionBounds(probe, report.lo, report.hi);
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
