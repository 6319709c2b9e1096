#include "shapegen/Constructor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/TextInput.h"
#include "General/Tokenizer.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/Figures/FigureAbsolute.h"

namespace {

const char* const separators = " &,{}();^";

// What may stand where an operand of the expression is expected, and where
// an operator is.
const char* const operandExpected = "a figure, NOT or an opening parenthesis";
const char* const operatorExpected = "AND, OR, OVER, a closing parenthesis or the end marker ';'";

char* CopyText(const char* s)
{
    if (s == nullptr) return nullptr;
    const size_t n = std::strlen(s);
    char* c = new char[n + 1];
    std::memcpy(c, s, n + 1);
    return c;
}

// The end of a statement's argument text: just after its first closing
// parenthesis, or the end of the text when there is none.
const char* StatementEnd(const char* text)
{
    const char* close = std::strchr(text, ')');
    return close != nullptr ? close + 1 : text + std::strlen(text);
}

bool IsSetOperator(OpcodeKind k) { return k != OpcodeKindEnd && OpcodeInfo(k).operands > 0; }

// Why a figure's text failed: the first line it said, without the
// "Class::Operation. " it starts with.
std::string FigureComplaint(const std::string& said)
{
    std::string m = said.substr(0, said.find('\n'));
    while (!m.empty() && m.back() == ' ') m.pop_back();
    const size_t dot = m.find(". ");
    if (dot != std::string::npos && m.find("::") < dot) m = m.substr(dot + 2);
    return m;
}

} // namespace

Constructor::Constructor(const char* str, const Vect3<double>& minn, const Vect3<double>& maxx)
    : curString(CopyText(str)), curStatus(ConstructorNoError), minnLimits(minn), maxxLimits(maxx), angleIndex(-1)
{
}

Constructor::~Constructor() { delete[] curString; }

void Constructor::Reset(const char* str)
{
    delete[] curString;
    curString = CopyText(str);
    program.Clear();
    record.ClearTexts();
    unbound = false;
}

// The text with three marks under position p, as the parse diagnostics show it.
void Constructor::ShowPosition(size_t p) const
{
    Message("%s\n", curString);
    std::string mark(std::strlen(curString), '-');
    for (size_t i = p > 0 ? p - 1 : 0; i <= p + 1; ++i)
        if (i < mark.size()) mark[i] = '>';
    Message("%s\n\n", mark.c_str());
}

void Constructor::ReportFigureError(size_t namePos, size_t nameLen, const Figure* f) const
{
    const size_t p = namePos + nameLen + 1 + f->GetParserCurPos();
    Message("Constructor::Parse. Syntax error near or after position %lul.\n", static_cast<unsigned long>(p));
    ShowPosition(p);
}

ConstructorStatus Constructor::Fail(ConstructorStatus status, size_t position, const char* expected,
                                    const std::string& detail)
{
    program.Clear();
    record.ClearTexts();
    curStatus = status;
    record.error.status = status;
    record.error.position = position;
    record.error.expected = expected;
    record.error.detail = detail;
    return status;
}

ConstructorStatus Constructor::Refuse(size_t position, const char* expected, const std::string& detail)
{
    Message("Constructor::Parse. Invalid expression near or after position %zu: %s expected.\n", position, expected);
    ShowPosition(position);
    return Fail(ConstructorIsInvalid, position, expected, detail);
}

// A '(' still open where the expression ends: the innermost one is named.
ConstructorStatus Constructor::Unclosed(ConstructorStatus status, size_t position, const char* expected,
                                        const std::vector<size_t>& openings)
{
    const size_t open = openings.back();
    Fail(status, position, expected, "Unmatched '(' at column " + std::to_string(open + 1) + ": it is never closed.");
    record.error.parenthesis = open;
    return status;
}

bool Constructor::FlushOperators(std::vector<OpcodeKind>& pending)
{
    for (; !pending.empty(); pending.pop_back()) {
        if (pending.back() == OpcodeKindOpenPar) return false;
        program.PushOperator(pending.back());
    }
    return true;
}

ConstructorStatus Constructor::ParseUnbound()
{
    unbound = true;
    const ConstructorStatus s = Parse();
    unbound = false;
    if (s == ConstructorNoError) unbound = true;
    return s;
}

bool Constructor::Bind(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    minnLimits = minn;
    maxxLimits = maxx;
    if (!AreLimitsOk()) return false;
    if (!unbound) return true;
    for (const std::unique_ptr<Figure>& f : program.Figures())
        if (dynamic_cast<FigureAbsolute*>(f.get()) != nullptr) f->PostInit(minnLimits, maxxLimits);
    program.Prepare();
    unbound = false;
    return true;
}

ConstructorStatus Constructor::Parse()
{
    program.Clear();
    record.ClearTexts();
    record.error = ConstructorError();
    if (curString == nullptr) return Fail(ConstructorEmptyString, 0, "a construction string");
    trim(curString);
    const char* pos = curString;
    while (*pos == ' ') ++pos;
    curStatus = ConstructorNoError;
    bool global = false;
    // Where an operand is expected (at the start, after AND, OR, NOT and an
    // opening parenthesis) and where an operator is (after a figure and a
    // closing parenthesis).
    bool operand = true;
    std::vector<OpcodeKind> pending;
    std::vector<size_t> openings; // offsets of the '(' not yet closed

    for (;;) {
        const size_t n = std::strcspn(pos, separators);
        const size_t at = static_cast<size_t>(pos - curString);
        const std::string name = n > 0 ? std::string(pos, n) : std::string(1, *pos);
        // A word with no separator after it is not read, unless it is a set
        // operator that the expression then lacks an operand for.
        const bool last = pos[n] == '\0';
        if (last && (global || n == 0 || !IsSetOperator(OpcodeFind(name.c_str())))) {
            // The end of the text ends the expression as ';' does.
            if (operand) {
                if (!openings.empty()) {
                    Refuse(at, operandExpected, std::string());
                    return Unclosed(ConstructorIsInvalid, at, operandExpected, openings);
                }
                // A last word without parentheses is no figure: only at the
                // very end is nothing there.
                return Refuse(at, operandExpected,
                              at != std::strlen(curString) ? std::string()
                              : at == 0                    ? "The construction string is empty."
                                                           : "The string ends where a figure is wanted.");
            }
            if (n > 0) record.NoteUnread(at, name);
            break;
        }

        if (global) {
            ParseRecord::TextEntry entry;
            entry.kind = ParseRecord::TextEntry::StatementText;
            entry.name = name;
            entry.position = at;
            entry.textStart = at + n + 1;
            if (name == StringClone) {
                const size_t before = cloneParams.size();
                pos = ProcessCloneStatement(pos + n + 1);
                entry.numbers.assign(cloneParams.begin() + static_cast<std::ptrdiff_t>(before), cloneParams.end());
                record.NoteText(entry);
            } else if (name == StringPeriodic) {
                pos = ProcessPeriodicStatement(pos + n + 1, &entry.numbers);
                record.NoteText(entry);
            } else {
                Message("Error: Invalid keyword %s at Global position.\n", name.c_str());
                return Fail(ConstructorInvalidKeyword, at, "Clone or Periodic", name + " is no statement.");
            }
            global = false;
            continue;
        }

        if (n > 0) {
            if (Figure* created = Figure::Create(name.c_str())) {
                std::unique_ptr<Figure> f(created);
                f->SetSiteRule(siteRule);
                if (!operand)
                    return Refuse(at, operatorExpected,
                                  "Two figures need a set operator (AND, OR, OVER) between them.");
                const char* end = nullptr;
                std::string said;
                {
                    MessageCopy copy;
                    end = f->FromString(pos + n + 1);
                    said = copy.Text();
                }
                if (end == nullptr) {
                    ReportFigureError(at, n, f.get());
                    const std::string reason = FigureComplaint(said);
                    return Fail(ConstructorIsInvalid, at + n + 1 + f->GetParserCurPos(), "a valid figure text",
                                reason.empty() ? "The parameters of " + name + " do not read." : reason);
                }
                ParseRecord::TextEntry entry;
                entry.name = name;
                entry.position = at;
                entry.textStart = at + n + 1;
                entry.figure = program.Figures().size();
                entry.nameAndParenthesis = pos[n] == '(';
                // The tokenizer gives no empty field: ",," is no parameter.
                for (const char* c = pos + n + 1; c + 1 < end; ++c)
                    if (*c == ',' && (c[1] == ',' || c[1] == ')'))
                        entry.emptyFields.push_back(static_cast<size_t>(c + 1 - curString));
                record.NoteText(entry);
                if (FigureAbsolute* absolute = unbound ? dynamic_cast<FigureAbsolute*>(f.get()) : nullptr)
                    absolute->PostInitBounds();
                else
                    f->PostInit(minnLimits, maxxLimits);
                program.PushFigure(std::move(f));
                operand = false;
                pos = end;
                continue;
            }
        }

        const OpcodeKind kind = OpcodeFind(name.c_str());
        if (kind == OpcodeKindEnd) {
            Message("Error: Invalid keyword %s\n", name.c_str());
            Fail(ConstructorInvalidKeyword, at, "a figure or an operator keyword", name + " is no figure name.");
            if (n > 0) record.error.unknown = name;
            return curStatus;
        }
        pos += std::strlen(OpcodeInfo(kind).keyword);
        while (*pos == ' ') ++pos;
        const OpcodeRow& row = OpcodeInfo(kind);
        {
            ParseRecord::TextEntry entry;
            entry.kind = ParseRecord::TextEntry::OperatorText;
            entry.name = name;
            entry.position = at;
            record.NoteText(entry);
        }
        if (kind == OpcodeKindClone) {
            global = true;
        } else if (row.operands == 2) {
            if (operand) return Refuse(at, operandExpected, name + " needs a figure before it.");
            // Operators of the same or a higher precedence are applied first:
            // binary operators group from the left, a pending NOT applies to
            // the operand before.
            while (!pending.empty() && IsSetOperator(pending.back()) &&
                   OpcodeInfo(pending.back()).precedence >= row.precedence) {
                program.PushOperator(pending.back());
                pending.pop_back();
            }
            pending.push_back(kind);
            operand = true;
        } else if (kind == OpcodeKindNot || kind == OpcodeKindOpenPar) {
            if (!operand)
                return Refuse(at, operatorExpected, name + " needs a set operator (AND, OR, OVER) before it.");
            pending.push_back(kind);
            if (kind == OpcodeKindOpenPar) openings.push_back(at);
        } else if (kind == OpcodeKindClosePar) {
            while (!pending.empty() && pending.back() != OpcodeKindOpenPar) {
                program.PushOperator(pending.back());
                pending.pop_back();
            }
            if (pending.empty()) {
                Fail(ConstructorInvalidKeyword, at, "an opening parenthesis before it",
                     "Unmatched ')' at column " + std::to_string(at + 1) + ": no opening parenthesis comes before it.");
                record.error.parenthesis = at;
                return curStatus;
            }
            if (operand) return Refuse(at, operandExpected, name + " needs a figure before it.");
            pending.pop_back();
            openings.pop_back();
        } else { // the end marker
            if (operand) return Refuse(at, operandExpected, name + " needs a figure before it.");
            if (!FlushOperators(pending))
                return Unclosed(ConstructorUnbalancedParentesis, at, "a closing parenthesis", openings);
            if (const char* semicolon = std::strchr(curString, ';'))
                if (semicolon[1] != '\0') Message("Warning: Input line continues after EndOfString marker.\n");
            break;
        }
    }
    if (!FlushOperators(pending))
        return Unclosed(ConstructorUnbalancedParentesis, std::strlen(curString), "a closing parenthesis", openings);
    if (!program.IsValid()) return Refuse(std::strlen(curString), operandExpected, std::string());
    program.Prepare();
    program.MakeScratch(scratch);
    curStatus = ConstructorNoError;
    return curStatus;
}

void Constructor::Print(std::ostream& os) const { program.Print(os); }

const char* Constructor::ProcessCloneStatement(const char* text)
{
    const char* end = StatementEnd(text);
    std::string args(text, end);
    Tokenizer pieces(&args[0], ",)");
    while (char* piece = pieces.Next()) {
        char* quote = piece;
        for (int i = 0; i < 2 && (quote = std::strchr(quote, '"')) != nullptr; ++i) *quote = ' ';
        while (*piece == ' ') ++piece;
        cloneParams.push_back(LeadingNumber(piece));
    }
    return end;
}

const char* Constructor::ProcessPeriodicStatement(const char* text, std::vector<double>* read)
{
    const char* end = StatementEnd(text);
    std::string args(text, end);
    Tokenizer pieces(&args[0], ",)");
    Vect2<double> values(0.0, 0.0);
    size_t count = 0;
    while (char* piece = pieces.Next()) {
        while (*piece == ' ') ++piece;
        const double v = LeadingNumber(piece);
        if (count < 2) values.data[count] = v;
        if (read != nullptr) read->push_back(v);
        ++count;
    }
    if (count > 2)
        Message("Constructor::ProcessPeriodicStatement. Periodic takes two "
                "periods, %zu given; the rest is "
                "ignored.\n",
                count);
    periodicParams = values;
    return end;
}

const char* Constructor::ProcessCutStatement(const char* text) { return StatementEnd(text); }

bool Constructor::AreLimitsOk()
{
    for (size_t k = 0; k < 3; ++k)
        if (!(minnLimits.data[k] < maxxLimits.data[k])) return false;
    return true;
}

bool Constructor::IsPointInside(const Vect3<short int>& p, Vect3<unsigned char>& material)
{
    if (program.Empty()) return false;
    SampleValue v;
    const bool inside = program.Evaluate(p, v, scratch);
    angleIndex = v.angleIndex;
    if (inside) material = v.material;
    return inside;
}

size_t Constructor::CollectMaterials()
{
    std::set<unsigned int> used;
    for (const std::unique_ptr<Figure>& f : program.Figures()) f->CollectMaterials(used);
    const size_t n = used.size();
    size_t missing = 0;
    for (size_t i = 1; i <= n; ++i) {
        if (used.count(static_cast<unsigned int>(i)) != 0) continue;
        Message("Constructor::CollectMaterials. Material size = %zul, but "
                "%zul is not found in it.\n",
                n, i);
        ++missing;
    }
    if (missing > 0)
        Message("Constructor::CollectMaterials. %s %s will cause crach afrterward.\n", missing == 1 ? "This" : "These",
                missing == 1 ? "error" : "errors");
    return n;
}

IsotropicFlag Constructor::CalculateAnisotropy()
{
    for (const std::unique_ptr<Figure>& f : program.Figures()) {
        if (f->IsAggregate()) return TargetIsDisoriented;
        if (!f->IsIsotropic()) return TargetIsAnisotropic;
    }
    return TargetIsIsotropic;
}

void Constructor::AnalyzeLoadability(CoreTarget& core)
{
    int loadable = 0;
    for (const std::unique_ptr<Figure>& f : program.Figures()) {
        Vect3<double> a1, a2, dx, x0;
        if (!f->IsLoadable() || !f->LatticeVectors(a1, a2, dx, x0)) continue;
        core.LoadVectors(a1, a2, dx, x0);
        if (++loadable > 1) Message("Constructor::AnalyzeLoadability. Multiply (%d) loadable targets.\n", loadable);
    }
}

std::vector<Vect3<double>> Constructor::ProceedAggregate()
{
    for (const std::unique_ptr<Figure>& f : program.Figures())
        if (f->IsAggregate()) return f->OrientationTable();
    return std::vector<Vect3<double>>();
}

unsigned int Constructor::GetCloneAmount(size_t i) const
{
    if (i >= GetClonings()) return 0;
    const double v = cloneParams[4 * i + CloneAmount];
    if (!(v >= 0.0 && v < 4294967296.0)) {
        Message("Constructor::GetCloneAmount. Clone amount %g is not a count; "
                "cloning %zu is ignored.\n",
                v, i + 1);
        return 0;
    }
    return static_cast<unsigned int>(v);
}

Vect3<short int> Constructor::GetCloneVector(size_t i) const
{
    Vect3<short int> v(0, 0, 0);
    if (i >= GetClonings()) return v;
    for (size_t k = 0; k < 3; ++k) v.data[k] = SaturatedLattice(cloneParams[4 * i + CloneVectorX + k]);
    return v;
}
