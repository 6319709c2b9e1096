/*
 * Makes figures by registered name, reads their text and answers which lattice points they hold,
 * and supplies shape tests for concrete figures. FromText creates the figure, sets its site rule
 * and runs FromString, which gives the parameter list to ProcessParam and the text after each '&'
 * to ProcessOperator. Reading leaves its traces in members (param, parserCurPos, listEnd,
 * operatorTexts, wordTexts) for later steps and for reports. Sampling comes after PostInit:
 * SampleRow asks Sample, which combines the shape test with the cutting plane, and both are const
 * with the caller's scratch as working room.
 */
#include "shapegen/Figures/Figure.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/TextInput.h"
#include "General/Tokenizer.h"
#include "General/Vect6.h"
#include "shapegen/Keywords.h"

// A plain pointer with a constant initial value is null before any dynamic initialisation runs, so
// REGISTER_FIGURE constants in other source units can register in whatever order they are
// initialised.
std::map<std::string, Figure::Registration>* Figure::factory = nullptr;

Figure::Figure()
    : material(1, 1, 1), parserCurPos(0), isMovable(false), isInclinable(false), isIsotropic(true), isLoadable(false),
      isAggregate(false), cutSign(SignDoesntMatter)
{
}

Figure::~Figure() {}

bool Figure::RegisterFigure(const char* name, Creator creator, ParameterList list)
{
    if (factory == nullptr) factory = new std::map<std::string, Registration>();
    // The null tests come first because a std::string key cannot be built from a null name.
    // emplace leaves an existing entry untouched and reports false, which is how the first
    // registration of a name survives.
    if (name == nullptr || creator == nullptr || !factory->emplace(name, Registration{creator, list}).second) {
        Message("Figure::RegisterFigure. Cannot register figure %s.\n", name ? name : "");
        return false;
    }
    return true;
}

Figure* Figure::Create(const char* name)
{
    if (factory == nullptr || name == nullptr) return nullptr;
    auto it = factory->find(name);
    if (it == factory->end()) return nullptr;
    Figure* f = it->second.creator();
    if (f != nullptr) {
        // Init is virtual and is called here, on the finished object, because a call from the base
        // constructor would not reach an override in the concrete figure.
        f->Init();
        f->SetName(name);
    }
    return f;
}

bool Figure::IsFigureName(const char* name)
{
    return factory != nullptr && name != nullptr && factory->count(name) != 0;
}

std::unique_ptr<Figure> Figure::FromText(const char* name, const char* text, SiteRule rule, const char*& end)
{
    end = nullptr;
    std::unique_ptr<Figure> f(Create(name));
    if (!f) return f;
    f->SetSiteRule(rule);
    end = f->FromString(text);
    return f;
}

bool Figure::HasOpenParameterList(const std::string& name)
{
    if (factory == nullptr) return false;
    const auto it = factory->find(name);
    return it != factory->end() && it->second.list == ParametersOpen;
}

void Figure::Kill()
{
    delete factory;
    // The null pointer makes later lookups answer "unknown" and lets a later RegisterFigure start
    // a new map.
    factory = nullptr;
}

std::vector<std::string> Figure::RegisteredNames()
{
    std::vector<std::string> names;
    if (factory != nullptr)
        for (const auto& entry : *factory) names.push_back(entry.first);
    return names;
}

bool Figure::ProcessAlphaParam(const char*) { return true; }

void Figure::ProcessNumericParam(double v) { param.push_back(v); }

void Figure::Init() { material.Set(1, 1, 1); }

void Figure::PostInit(const Vect3<double>&, const Vect3<double>&) {}

const char* Figure::ProcessOperator(const char* text) { return text; }

bool Figure::EnoughParams(size_t L)
{
    const size_t needed = NeededParams();
    if (param.size() >= needed) return true;
    // The failure is placed at the end of the list, where the absent parameters would have stood.
    parserCurPos = L;
    Message("Figure::ProcessParam. Figure %s needs %zu numeric parameters, %zu given.\n", myName.c_str(), needed,
            param.size());
    return false;
}

const char* Figure::ProcessParam(const char* text)
{
    parserCurPos = 0;
    const char* close = std::strchr(text, ')');
    if (close == nullptr) {
        Message("Figure::ProcessParam. Parameter list has no closing parenthesis.\n");
        return nullptr;
    }
    size_t L = static_cast<size_t>(close - text);
    // The tokenizer cuts its input in place, so it works on a copy. The copy starts at text, so an
    // offset from base is also an offset in the written text.
    std::string copy(text, L + 1);
    char* base = &copy[0];
    Tokenizer tok(base, ",)");
    char* t = tok.Next();
    while (t != nullptr) {
        const size_t tokenStart = static_cast<size_t>(t - base);
        // Offset of the value in the written text: leading blanks and the
        // quotes that are dropped count.
        size_t skip = 0;
        // For the text 12, "a.txt") the second token starts at offset 3 with a blank; skip becomes
        // 2 (blank and quote), so parserCurPos is 5, the offset of the letter a.
        for (int quotes = 0; t[skip] == ' ' || (t[skip] == '"' && quotes < 2); ++skip)
            if (t[skip] == '"') ++quotes;
        // A value may be written in double quotes: the first two are dropped.
        for (int quotes = 0; quotes < 2; ++quotes) {
            char* q = std::strchr(t, '"');
            if (q == nullptr) break;
            // Only the characters up to the token's own terminator move, so the tokens behind it
            // keep their offsets.
            std::memmove(q, q + 1, std::strlen(q + 1) + 1);
        }
        char* value = t;
        while (*value == ' ') ++value;
        // A field of blanks, or of an empty pair of quotes, is refused here before it could pass
        // as a word.
        if (*value == '\0') {
            parserCurPos = tokenStart;
            Message("Figure::ProcessParam. Empty string in input to strtod.\n");
            return nullptr;
        }
        parserCurPos = tokenStart + skip;
        double v = 0.0;
        const char* end = ReadNumber(value, v);
        // A value counts as a number only when it is consumed to its last character; 12a is
        // therefore handed on whole as a word.
        if (end != nullptr && *end == '\0') {
            ProcessNumericParam(v);
        } else {
            // Kept as read for a report on the text (braces belong to an
            // inclinator, not to a word).
            if (fromStringText != nullptr && text >= fromStringText &&
                text <= fromStringText + std::strlen(fromStringText) && std::strpbrk(value, "{}") == nullptr)
                wordTexts.emplace_back(value, static_cast<size_t>(text - fromStringText) + tokenStart);
            if (!ProcessAlphaParam(value)) {
                Message("Figure::ProcessParam. Wrong alphanumeric parameter.\n");
                return nullptr;
            }
        }
        t = tok.Next();
        if (t == nullptr) break;
        char* brace = std::strchr(t, '{');
        if (brace == nullptr) continue;
        const size_t bracePos = static_cast<size_t>(brace - base);
        // The inclinator's values are not read here: the loop ends and the result points at the
        // brace, so that the caller can go on from there.
        if (isInclinable) {
            L = bracePos;
            break;
        }
        Message("Figure::ProcessParam. Inclinator found in non-inclinable target. Ignored.\n"
                "Please, remove inclinator.\n");
        const char* closeBrace = std::strchr(text + bracePos, '}');
        if (closeBrace == nullptr || closeBrace > close) {
            parserCurPos = bracePos;
            Message("Figure::ProcessParam. Inclinator has no closing brace.\n");
            return nullptr;
        }
        // For 1,2,{3,4}) the braces stand at 4 and 8, so L becomes 9, the closing parenthesis. The
        // comma splits the inclinator into two tokens; the second is taken off below so that 4} is
        // not read as a parameter.
        L = static_cast<size_t>(closeBrace - text) + 1;
        tok.Next(); // the inclinator's second value
        t = tok.Next();
    }
    if (!EnoughParams(L)) return nullptr;
    return text + L;
}

// The operator at keyword, its arguments ending at close, cut as the
// operators' readers cut them.
static Figure::OperatorText ReadOperatorText(const char* text, const char* keyword, const char* close)
{
    Figure::OperatorText op;
    op.position = static_cast<size_t>(keyword - text);
    op.close = static_cast<size_t>(close - text);
    const size_t len = std::strcspn(keyword, "(,)");
    op.keyword.assign(keyword, len);
    const char* args = keyword[len] == '(' ? keyword + len + 1 : close;
    // The Figure version of ProcessOperator returns its argument, so close can equal keyword and
    // args can lie beyond it. The comparison then gives an empty copy instead of a negative length
    // turned into a huge one.
    std::string copy(args, args < close ? static_cast<size_t>(close - args) : 0);
    const FigureOperatorKind kind = FigureOperatorFind(op.keyword);
    const bool rotate = kind != FigureOperatorEnd && FigureOperatorInfo(kind).form == NumbersAxisAngle;
    // What is no operator keyword is counted as a vector.
    op.wanted = kind != FigureOperatorEnd ? FigureOperatorInfo(kind).numbers : 3;
    // The blank separates only for the axis form, as in ProcessRotate, so that z 90 yields the
    // axis z and the number 90.
    Tokenizer tok(&copy[0], rotate ? "(,) " : "(,)");
    if (rotate) {
        const char* symbol = tok.Next();
        if (symbol == nullptr) return op;
        op.axis = symbol;
    }
    while (const char* piece = tok.Next()) op.numbers.push_back(LeadingNumber(piece));
    return op;
}

const char* Figure::FromString(const char* text)
{
    // The report lists start afresh with each text, but param is not cleared here: numbers from a
    // second text would be appended to those of the first.
    operatorTexts.clear();
    wordTexts.clear();
    fromStringText = text;
    const char* r = text ? ProcessParam(text) : nullptr;
    // Reset before any return, so the pointer never outlives the caller's text and a direct call
    // of ProcessParam records no words.
    fromStringText = nullptr;
    if (r == nullptr) {
        MessageOf(MessageError, "Figure::FromString. Syntax error. Cannot continue parsing.\n");
        return nullptr;
    }
    listEnd = static_cast<size_t>(r - text);
    // Steps over the character that ended the list, but not over the end of the text. The loop
    // then takes blanks and '&' operators and stops at the first other character, the terminator
    // included.
    if (*r != '\0') ++r;
    for (;;) {
        if (*r == ' ') {
            ++r;
        } else if (*r == '&') {
            ++r;
            while (*r == ' ') ++r;
            const char* keyword = r;
            r = ProcessOperator(r);
            if (r == nullptr) return nullptr;
            operatorTexts.push_back(ReadOperatorText(text, keyword, r));
            if (*r != '\0') ++r;
        } else {
            return r;
        }
    }
}

bool Figure::Sample(const Vect3<short int>& p, SampleValue& value, SampleScratch& scratch) const
{
    // Filled before the tests, because the caller gets the value for points outside as well. This
    // default takes p as an own-frame point directly, without a shift, rotation or SitePoint.
    value.material = material;
    value.angleIndex = -1;
    const Vect3<double> q(p.data[0], p.data[1], p.data[2]);
    if (!IsPointInsideWith(q, scratch)) return false;
    return cutSign == SignDoesntMatter || !ToBeCut(q);
}

LatticeBounds Figure::Bounds() const { return LatticeBounds::Unbounded(); }

void Figure::SampleRow(int x, int y, int z0, int z1, std::vector<RowRun>& runs, SampleScratch& scratch) const
{
    // runs may already hold other rows. Only runs added by this call may be extended, or a run of
    // an earlier row could grow into this one. Accepted points 2, 3 and 5 of one value give the
    // runs 2..3 and 5..5.
    const size_t before = runs.size();
    Vect3<short int> p(static_cast<short int>(x), static_cast<short int>(y), 0);
    SampleValue v;
    for (int z = z0; z <= z1; ++z) {
        p.data[2] = static_cast<short int>(z);
        if (!Sample(p, v, scratch)) continue;
        if (runs.size() > before) {
            RowRun& last = runs.back();
            if (last.z1 + 1 == z && last.value.angleIndex == v.angleIndex && last.value.material == v.material) {
                last.z1 = z;
                continue;
            }
        }
        runs.push_back(RowRun{z, z, v});
    }
}

// True with the range untouched means that no point of the row is ruled out.
bool Figure::RowSpan(int, int, int&, int&) const { return true; }

bool Figure::RowRunGuess(int, int, int&, int&) const { return false; }

void Figure::CollectMaterials(std::set<unsigned int>& used) const
{
    for (size_t k = 0; k < 3; ++k) used.insert(material.data[k]);
}

bool Figure::LatticeVectors(Vect3<double>&, Vect3<double>&, Vect3<double>&, Vect3<double>&) const { return false; }

bool Figure::ToBeCut(const Vect3<double>& p) const
{
    if (cutSign == SignDoesntMatter) return false;
    // d is negative on the side cutN points to. With cutN (0, 0, 1) and cutP (0, 0, 5), a point at
    // z = 7 gives -2 and counts as SignNegative; one at z = 5 gives 0, so the plane itself belongs
    // to SignPositive.
    const double d = cutN.Scalar(cutP - p);
    const CuttingSign s = d < 0 ? SignNegative : SignPositive;
    return cutSign == s;
}

// The arguments up to the first closing parenthesis, or false when there is
// none.
static bool ArgumentsOf(const char* text, std::string& copy, size_t& close)
{
    const char* c = text ? std::strchr(text, ')') : nullptr;
    if (c == nullptr) {
        close = Figure::NoClosingParenthesis;
        return false;
    }
    close = static_cast<size_t>(c - text);
    copy.assign(text, close);
    return true;
}

size_t Figure::Process3dVector(const char* text, Vect3<double>& v)
{
    std::string copy;
    size_t close;
    if (!ArgumentsOf(text, copy, close)) return close;
    // Cleared first so that components not written read as 0. This happens only once the
    // parenthesis is found; otherwise v keeps its value.
    v.Clear();
    v.FromString(&copy[0], "(,)");
    return close;
}

size_t Figure::Process6dVector(const char* text, Vect3<double>& v, Vect3<double>& w)
{
    std::string copy;
    size_t close;
    if (!ArgumentsOf(text, copy, close)) return close;
    Vect6<double> both;
    both.FromString(&copy[0], "(,)");
    v = both.GetPos();
    w = both.GetVel();
    return close;
}

size_t Figure::ProcessRotate(const char* text, Axis& axis, double& angle)
{
    std::string copy;
    size_t close;
    if (!ArgumentsOf(text, copy, close)) return close;
    Tokenizer tok(&copy[0], "(,) ");
    const char* symbol = tok.Next();
    // Only the first character of the symbol selects the axis.
    axis = symbol ? OrientFromSymbol(symbol[0]) : AxisEnd;
    const char* value = symbol ? tok.Next() : nullptr;
    angle = LeadingNumber(value);
    return close;
}

bool pnpoly(const std::vector<Vect2<double>>& vert, const Vect2<double>& test, double mult)
{
    const size_t n = vert.size();
    bool c = false;
    // Each edge runs from vertex j to vertex i, with j starting at the last vertex to close the
    // outline. An empty polygon skips the loop and holds nothing.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = vert[i][0] * mult, yi = vert[i][1] * mult;
        const double xj = vert[j][0] * mult, yj = vert[j][1] * mult;
        // Counts edges crossed by a ray toward larger x. The first condition holds only when yi
        // and yj differ, so the division has a nonzero divisor. In the square from 0 to 2, the
        // point (2, 1) crosses only the right edge and is inside; (0, 1) crosses both sides and is
        // outside.
        if ((yi >= test[1]) != (yj >= test[1]) && test[0] <= (xj - xi) * (test[1] - yi) / (yj - yi) + xi) c = !c;
    }
    return c;
}

bool pnhedr(const std::vector<Vect3<double>>& vert, const std::vector<Vect3<double>>& norm,
            const std::vector<Vect3<int>>& face, const Vect3<double>& point)
{
    const size_t faces = face.size() < norm.size() ? face.size() : norm.size();
    for (size_t i = 0; i < faces; ++i) {
        const int k = face[i][0];
        if (k < 0 || static_cast<size_t>(k) >= vert.size()) continue;
        const Vect3<double> v = vert[static_cast<size_t>(k)] - point;
        // Dividing by the distance makes the tolerance below independent of how far the vertex is.
        // For a point exactly on the vertex this is 0/0, a NaN, which fails the comparison, so the
        // face does not exclude the point.
        const double d = v.Scalar(norm[i]) / std::sqrt(v.ModSquared());
        if (d < -1e-15) return false;
    }
    return true;
}

bool pnellipse(double x, double y, double a, double b, double p)
{
    // For p = 0 the quotients are infinite or NaN, and the comparison is false for both, even at
    // the centre.
    const double u = x / (a * p), w = y / (b * p);
    return u * u + w * w <= 1.0;
}
