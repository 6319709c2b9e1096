#include "shapegen/Constructor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/Tokenizer.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/Figures/FigureAbsolute.h"
#include "shapegen/Figures/FigureFiled.h"
#include "shapegen/Figures/FigureMovable.h"
#include "shapegen/Opcode.h"
#include "shapegen/Targets/Aggregate.h"

namespace {

const char* const separators = " &,{}();^";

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

// Truncates a point of a figure's frame toward zero to 16-bit lattice
// coordinates. Values beyond the range saturate at its ends; a coordinate
// that is not a number leaves the point outside every figure (false).
bool ToLattice(const Vect3<double>& q, Vect3<short int>& r)
{
    for (size_t k = 0; k < 3; ++k) {
        const double v = q.data[k];
        if (!(v == v)) return false;
        if (v <= -32768.0)
            r.data[k] = -32768;
        else if (v >= 32767.0)
            r.data[k] = 32767;
        else
            r.data[k] = static_cast<short int>(v);
    }
    return true;
}

// The expression did not reduce to one value: the point is outside.
bool ResolutionFailed(size_t entries)
{
    Message("Error: resolution stack contains more than one element, %zu.\n", entries);
    return false;
}

bool IsSetOperator(char code) { return code == '&' || code == '|' || code == '~'; }

} // namespace

Constructor::Constructor(const char* str, const Vect3<double>& minn, const Vect3<double>& maxx)
    : curString(CopyText(str)), curStatus(ConstructorNoError), minnLimits(minn), maxxLimits(maxx), angleIndex(-1)
{
}

Constructor::~Constructor()
{
    ReleaseTokens();
    delete[] curString;
}

void Constructor::ReleaseTokens()
{
    for (std::pair<Token*, bool>& entry : stack) delete entry.first;
    stack.clear();
    program.clear();
    evalStack.clear();
}

void Constructor::Reset(const char* str)
{
    delete[] curString;
    curString = CopyText(str);
    ReleaseTokens();
}

ConstructorStatus Constructor::Fail(ConstructorStatus status, std::vector<PendingOperator>& pending)
{
    for (PendingOperator& op : pending) delete op.first;
    pending.clear();
    ReleaseTokens();
    curStatus = status;
    return status;
}

void Constructor::ReportFigureError(size_t namePos, size_t nameLen, const Figure* f) const
{
    const size_t p = namePos + nameLen + 1 + f->GetParserCurPos();
    Message("Constructor::Parse. Syntax error near or after position %lul.\n", static_cast<unsigned long>(p));
    Message("%s\n", curString);
    std::string mark(std::strlen(curString), '-');
    for (size_t i = p - 1; i <= p + 1; ++i)
        if (i < mark.size()) mark[i] = '>';
    Message("%s\n\n", mark.c_str());
}

ConstructorStatus Constructor::Parse()
{
    ReleaseTokens();
    if (curString == nullptr) {
        curStatus = ConstructorEmptyString;
        return curStatus;
    }
    trim(curString);
    const char* pos = curString;
    while (*pos == ' ') ++pos;
    curStatus = ConstructorNoError;
    bool global = false;
    std::vector<PendingOperator> pending;

    for (;;) {
        const size_t n = std::strcspn(pos, separators);
        // A word with no separator after it is not read.
        if (pos[n] == '\0') break;
        const std::string name = n > 0 ? std::string(pos, n) : std::string(1, *pos);

        if (global) {
            if (name == StringClone) {
                pos = ProcessCloneStatement(pos + n + 1);
            } else if (name == StringPeriodic) {
                pos = ProcessPeriodicStatement(pos + n + 1);
            } else {
                Message("Error: Invalid keyword %s at Global position.\n", name.c_str());
                return Fail(ConstructorInvalidKeyword, pending);
            }
            global = false;
            continue;
        }

        if (n > 0) {
            if (Figure* f = Figure::Create(name.c_str())) {
                const char* end = f->FromString(pos + n + 1);
                if (end == nullptr) {
                    ReportFigureError(static_cast<size_t>(pos - curString), n, f);
                    delete f;
                    return Fail(ConstructorIsInvalid, pending);
                }
                f->PostInit(minnLimits, maxxLimits);
                stack.emplace_back(f, true);
                pos = end;
                continue;
            }
        }

        Opcode* op = Opcode::Create(name.c_str());
        if (op == nullptr) {
            Message("Error: Invalid keyword %s\n", name.c_str());
            return Fail(ConstructorInvalidKeyword, pending);
        }
        pos = op->FromString(pos);
        const char code = op->StringRep();
        switch (code) {
        case '&':
        case '|':
            while (!pending.empty() && IsSetOperator(pending.back().second)) {
                stack.emplace_back(pending.back().first, false);
                pending.pop_back();
            }
            pending.emplace_back(op, code);
            break;
        case '~':
        case '(':
            pending.emplace_back(op, code);
            break;
        case ')':
            delete op;
            while (!pending.empty() && pending.back().second != '(') {
                stack.emplace_back(pending.back().first, false);
                pending.pop_back();
            }
            if (pending.empty()) return Fail(ConstructorInvalidKeyword, pending);
            delete pending.back().first;
            pending.pop_back();
            break;
        case ';':
            delete op;
            while (!pending.empty()) {
                if (pending.back().second == '(') return Fail(ConstructorUnbalancedParentesis, pending);
                stack.emplace_back(pending.back().first, false);
                pending.pop_back();
            }
            if (const char* semicolon = std::strchr(curString, ';')) {
                if (semicolon[1] != '\0') Message("Warning: Input line continues after EndOfString marker.\n");
            }
            Compile();
            curStatus = ConstructorNoError;
            return curStatus;
        case '^':
            delete op;
            global = true;
            break;
        default:
            delete op;
            break;
        }
    }
    // Without an end marker the pending operators take no effect.
    for (PendingOperator& op : pending) delete op.first;
    Compile();
    return curStatus;
}

void Constructor::Compile()
{
    program.clear();
    size_t figures = 0;
    for (const std::pair<Token*, bool>& entry : stack) {
        Step s = {nullptr, nullptr, nullptr, nullptr, nullptr, 0};
        if (entry.second) {
            s.figure = static_cast<Figure*>(entry.first);
            if (s.figure->IsMovable()) s.movable = dynamic_cast<FigureMovable*>(s.figure);
            if (!s.figure->IsMovable()) s.absolute = dynamic_cast<FigureAbsolute*>(s.figure);
            if (s.figure->IsAggregate()) s.aggregate = s.absolute;
            ++figures;
        } else {
            s.op = static_cast<const Opcode*>(entry.first);
            s.code = s.op->StringRep();
        }
        program.push_back(s);
    }
    evalStack.assign(figures, Operand());
}

void Constructor::Print(std::ostream& os) const
{
    for (const std::pair<Token*, bool>& entry : stack) os << *entry.first;
}

const char* Constructor::ProcessCloneStatement(const char* text)
{
    const char* end = StatementEnd(text);
    std::string args(text, end);
    Tokenizer pieces(&args[0], ",)");
    while (char* piece = pieces.Next()) {
        char* quote = piece;
        for (int i = 0; i < 2 && (quote = std::strchr(quote, '"')) != nullptr; ++i) *quote = ' ';
        while (*piece == ' ') ++piece;
        cloneParams.push_back(std::atof(piece));
    }
    return end;
}

const char* Constructor::ProcessPeriodicStatement(const char* text)
{
    const char* end = StatementEnd(text);
    std::string args(text, end);
    Tokenizer pieces(&args[0], ",)");
    Vect2<double> values(0.0, 0.0);
    size_t count = 0;
    while (char* piece = pieces.Next()) {
        while (*piece == ' ') ++piece;
        if (count < 2) values.data[count] = std::atof(piece);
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

inline bool Constructor::FigureHolds(const Step& s, const Vect3<short int>& p)
{
    Vect3<double> q(p.data[0], p.data[1], p.data[2]);
    if (s.movable != nullptr) q = s.movable->TransformBackward(q);
    Vect3<short int> r;
    const bool inside = ToLattice(q, r) && s.figure->IsPointInside(r);
    angleIndex = s.aggregate != nullptr ? s.aggregate->GetLastDipoleAngleIndex() : -1;
    // Without a cutting plane nothing is cut (Figure::ToBeCut).
    return inside && (s.figure->GetCutSign() == SignDoesntMatter || !s.figure->ToBeCut(q));
}

inline const Vect3<unsigned char>& Constructor::MaterialOf(const Step& s)
{
    return s.absolute != nullptr ? s.absolute->GetLastDipoleMaterial() : s.figure->GetMaterial();
}

bool Constructor::IsPointInside(const Vect3<short int>& p, Vect3<unsigned char>& material)
{
    if (program.size() == 1 && program[0].figure != nullptr) {
        // A single figure: no evaluation stack is needed.
        const Step& s = program[0];
        if (!FigureHolds(s, p)) return false;
        material = MaterialOf(s);
        return true;
    }
    Operand* values = evalStack.data();
    size_t top = 0;
    for (const Step& s : program) {
        if (s.figure != nullptr) {
            values[top].value = FigureHolds(s, p) ? 1 : 0;
            values[top].material = MaterialOf(s);
            ++top;
            continue;
        }
        int c = 0;
        if (s.code == '~') {
            if (top < 1) return ResolutionFailed(top);
            if (s.op->ApplyMe(values[top - 1].value, 0, c)) values[top - 1].value = c;
            continue;
        }
        if (top < 2) return ResolutionFailed(top); // too few operands
        const int b = values[--top].value;
        const int a = values[--top].value;
        if (s.op->ApplyMe(a, b, c)) {
            values[top].value = c; // keeps the left operand's composition
            ++top;
        }
    }
    if (top != 1) return ResolutionFailed(top);
    material = values[0].material;
    return values[0].value != 0;
}

size_t Constructor::CollectMaterials()
{
    std::set<unsigned int> used;
    for (const std::pair<Token*, bool>& entry : stack) {
        if (!entry.second) continue;
        const Figure* f = static_cast<const Figure*>(entry.first);
        const FigureAbsolute* a = f->IsMovable() ? nullptr : dynamic_cast<const FigureAbsolute*>(f);
        if (a != nullptr && !a->GetDipoles().empty()) {
            for (const DipoleIndexed& d : a->GetDipoles())
                for (unsigned int m : {d.mx, d.my, d.mz}) used.insert(m);
            continue;
        }
        const Vect3<unsigned char>& m = f->GetMaterial();
        for (size_t k = 0; k < 3; ++k) used.insert(m.data[k]);
    }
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
    for (const std::pair<Token*, bool>& entry : stack) {
        if (!entry.second) continue;
        const Figure* f = static_cast<const Figure*>(entry.first);
        if (f->IsAggregate()) return TargetIsDisoriented;
        if (!f->IsIsotropic()) return TargetIsAnisotropic;
    }
    return TargetIsIsotropic;
}

void Constructor::AnalyzeLoadability(CoreTarget& core)
{
    int loadable = 0;
    for (const std::pair<Token*, bool>& entry : stack) {
        if (!entry.second) continue;
        Figure* f = static_cast<Figure*>(entry.first);
        if (!f->IsLoadable()) continue;
        FigureFiled* filed = dynamic_cast<FigureFiled*>(f);
        if (filed == nullptr) continue;
        core.LoadVectors(filed->A1(), filed->A2(), filed->Dx(), filed->X0());
        if (++loadable > 1) Message("Constructor::AnalyzeLoadability. Multiply (%d) loadable targets.\n", loadable);
    }
}

std::vector<Vect3<double>> Constructor::ProceedAggregate()
{
    for (const std::pair<Token*, bool>& entry : stack) {
        if (!entry.second) continue;
        Figure* f = static_cast<Figure*>(entry.first);
        if (!f->IsAggregate()) continue;
        if (Aggregate* a = dynamic_cast<Aggregate*>(f)) return a->Angles();
    }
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
    for (size_t k = 0; k < 3; ++k) {
        const double c = cloneParams[4 * i + CloneVectorX + k];
        if (!(c == c))
            v.data[k] = 0;
        else if (c <= -32768.0)
            v.data[k] = -32768;
        else if (c >= 32767.0)
            v.data[k] = 32767;
        else
            v.data[k] = static_cast<short int>(c);
    }
    return v;
}
