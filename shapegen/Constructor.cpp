/*
 * Turns a construction string into a program of figures and set operators, then answers for each
 * lattice point whether it belongs to the target and with which material. Parse cuts the text word
 * by word and hands each word to the statement, figure or operator reader, which share the
 * ExpressionReader that tracks whether an operand is wanted and which parentheses are open. Clone,
 * Periodic and Granules arguments are kept apart from the program, for the getters or the caller.
 * Every parse failure passes through Fail, which empties the program and fills record.error.
 * IsPointInside and the queries after it need a successful Parse, and a string read by
 * ParseUnbound needs Bind first.
 */
#include "shapegen/Constructor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/TextInput.h"
#include "General/Tokenizer.h"
#include "shapegen/ExpressionReader.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/Figures/FigureAbsolute.h"
#include "shapegen/Keywords.h"

namespace {

// Characters that end a word in NextWord. A name is therefore cut just before its opening
// parenthesis, and '(' or ';' comes back as a word of its own even when no blanks surround it.
const char* const separators = " &,{}();^";

// What may stand where an operand of the expression is expected, and where
// an operator is.
const char* const operandExpected = "a figure, NOT or an opening parenthesis";
const char* const operatorExpected = "AND, OR, OVER, a closing parenthesis or the end marker ';'";

// The copy is owned and writable because Parse trims it in place. Null stays null, which Parse
// later refuses as an empty string; n + 1 carries the terminator along.
std::unique_ptr<char[]> CopyText(const char* s)
{
    if (s == nullptr) return nullptr;
    const size_t n = std::strlen(s);
    std::unique_ptr<char[]> c = std::make_unique<char[]>(n + 1);
    std::memcpy(c.get(), s, n + 1);
    return c;
}

// The end of a statement's argument text: just after its first closing
// parenthesis, or the end of the text when there is none.
const char* StatementTextEnd(const char* text)
{
    // Without a closing parenthesis the statement takes the whole rest of the text, so the parse
    // ends after it.
    const char* close = std::strchr(text, ')');
    return close != nullptr ? close + 1 : text + std::strlen(text);
}

// OpcodeKindEnd means that no keyword matched, so it is ruled out before OpcodeInfo is asked.
bool IsSetOperator(OpcodeKind k) { return k != OpcodeKindEnd && OpcodeInfo(k).operands > 0; }

// Why a figure's text failed: the first line it said, without the
// "Class::Operation. " it starts with.
std::string FigureComplaint(const std::string& said)
{
    std::string m = said.substr(0, said.find('\n'));
    while (!m.empty() && m.back() == ' ') m.pop_back();
    // The prefix is dropped only when "::" comes before the first ". ": "A::B. Bad radius."
    // becomes "Bad radius.", while "Bad radius. Use 5." stays whole.
    const size_t dot = m.find(". ");
    if (dot != std::string::npos && m.find("::") < dot) m = m.substr(dot + 2);
    return m;
}

} // namespace

// One word of the text as the tokenizer cuts it at the separators; a
// separator alone is a word of its own.
struct Constructor::Word {
    // For a separator this holds that one character although n is 0, so code that steps over a
    // word cannot rely on n alone.
    std::string name;
    size_t at = 0;     // its offset in the text
    size_t n = 0;      // its length; 0 for a separator
    bool last = false; // nothing follows it
};

namespace {

// For "Ball(5)" this gives name "Ball", n 4 and last false. At the end of the text n is 0 and last
// is true, which is how Parse recognises the end; a separator as the final character has last
// false and is still read.
Constructor::Word NextWord(const char* text, const char* pos)
{
    Constructor::Word w;
    w.n = std::strcspn(pos, separators);
    w.at = static_cast<size_t>(pos - text);
    w.name = w.n > 0 ? std::string(pos, w.n) : std::string(1, *pos);
    w.last = pos[w.n] == '\0';
    return w;
}

} // namespace

// Only copies the text and the limits; nothing is read until Parse or ParseUnbound is called.
Constructor::Constructor(const char* str, const Vect3<double>& minn, const Vect3<double>& maxx)
    : curString(CopyText(str)), curStatus(ConstructorNoError), minnLimits(minn), maxxLimits(maxx), angleIndex(-1)
{
}

Constructor::~Constructor() {}

// Replaces the text and drops what was parsed from the old one. The limits stay, so the next Parse
// places its figures within the same box.
void Constructor::Reset(const char* str)
{
    curString = CopyText(str);
    program.Clear();
    record.ClearTexts();
    unbound = false;
}

// The text with three marks under position p, as the parse diagnostics show it.
void Constructor::ShowPosition(size_t p) const
{
    Message("%s\n", curString.get());
    std::string mark(std::strlen(curString.get()), '-');
    // Marks p - 1, p and p + 1. At p = 0 the loop starts at 0 to keep the unsigned index from
    // wrapping, and marks beyond the text are skipped.
    for (size_t i = p > 0 ? p - 1 : 0; i <= p + 1; ++i)
        if (i < mark.size()) mark[i] = '>';
    Message("%s\n\n", mark.c_str());
}

void Constructor::ReportFigureError(size_t namePos, size_t nameLen, const Figure* f) const
{
    // The figure counts from the start of its own parameters, so the name and the character after
    // it are added: a name at 4 of length 6 with the figure's parser at 2 gives 13.
    const size_t p = namePos + nameLen + 1 + f->GetParserCurPos();
    Message("Constructor::Parse. Syntax error near or after position %lul.\n", static_cast<unsigned long>(p));
    ShowPosition(p);
}

ConstructorStatus Constructor::Fail(ConstructorStatus status, size_t position, const char* expected,
                                    const std::string& detail)
{
    // The program and the noted texts go first, so a failed parse leaves nothing half built to
    // evaluate. The status is returned to let callers fail in one statement; extras such as
    // error.parenthesis must be set after this call.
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
    // Takes the last opening, so openings must not be empty. The message counts columns from 1,
    // while error.parenthesis keeps the offset from 0.
    const size_t open = openings.back();
    Fail(status, position, expected, "Unmatched '(' at column " + std::to_string(open + 1) + ": it is never closed.");
    record.error.parenthesis = open;
    return status;
}

ConstructorStatus Constructor::ParseUnbound()
{
    // The flag has to be set during Parse, since ReadFigure looks at it to give FigureAbsolute
    // figures their bounds only. It stays set only after success, and then tells Bind that those
    // figures still need their PostInit.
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
    // Requires minimum below maximum on all three axes. On false the figures are untouched and the
    // unbound flag is kept, so Bind can be called again with other limits.
    if (!AreLimitsOk()) return false;
    if (!unbound) return true;
    // The other figures had their PostInit while being read; only the FigureAbsolute ones were
    // left waiting for limits.
    for (const std::unique_ptr<Figure>& f : program.Figures())
        if (dynamic_cast<FigureAbsolute*>(f.get()) != nullptr) f->PostInit(minnLimits, maxxLimits);
    // Complete already prepared the program, but at that time these figures had only their bounds,
    // so it is prepared again now that they are built.
    program.Prepare();
    unbound = false;
    return true;
}

ConstructorStatus Constructor::Parse()
{
    program.Clear();
    record.ClearTexts();
    granules.clear();
    record.error = ConstructorError();
    if (curString == nullptr) return Fail(ConstructorEmptyString, 0, "a construction string");
    // Trimming comes before any word is cut, so every recorded position is an offset into the
    // trimmed text.
    trim(curString.get());
    const char* pos = curString.get();
    while (*pos == ' ') ++pos;
    curStatus = ConstructorNoError;
    ExpressionReader expression(program);
    bool statement = false; // after '^'
    for (;;) {
        const Word w = NextWord(curString.get(), pos);
        // A word with no separator after it is not read, unless it is a set
        // operator that the expression then lacks an operand for. The end
        // of the text ends the expression as ';' does.
        if (w.last && (statement || w.n == 0 || !IsSetOperator(OpcodeFind(w.name.c_str())))) {
            // An operand still wanted here is an error, but a leftover word after a complete
            // expression is only noted as unread. In "Ball(5) AND" the final AND is read as an
            // operator, and the next round, at the end of the text, arrives here with its operand
            // missing.
            if (expression.WantsOperand()) return EndWithoutOperand(w, expression);
            if (w.n > 0) record.NoteUnread(w.at, w.name);
            break;
        }
        ParseStep step;
        if (statement) {
            step = ReadStatement(w, pos);
            // One '^' admits one statement; the next needs its own, because ReadOperator sets the
            // flag again only on that keyword.
            statement = false;
        } else if (w.n > 0 && Figure::IsFigureName(w.name.c_str())) {
            step = ReadFigure(w, pos, expression);
        } else {
            step = ReadOperator(w, pos, expression, statement);
        }
        if (step == ParseFailed) return curStatus;
        if (step == ParseDone) break;
    }
    return Complete(expression);
}

ConstructorStatus Constructor::EndWithoutOperand(const Word& w, const ExpressionReader& expression)
{
    const size_t length = std::strlen(curString.get());
    if (!expression.Openings().empty()) {
        // Refuse prints the diagnostic and sets an error, then Unclosed replaces that error with
        // one naming the open parenthesis, which says more about the cause.
        Refuse(w.at, operandExpected, std::string());
        return Unclosed(ConstructorIsInvalid, w.at, operandExpected, expression.Openings());
    }
    // A last word without parentheses is no figure: only at the very end is
    // nothing there.
    return Refuse(w.at, operandExpected,
                  w.at != length ? std::string()
                  : w.at == 0    ? "The construction string is empty."
                                 : "The string ends where a figure is wanted.");
}

ConstructorStatus Constructor::Complete(ExpressionReader& expression)
{
    const size_t length = std::strlen(curString.get());
    // After an end marker ReadOperator has already called Finish, so this second call must give
    // the same answer on a finished expression.
    if (!expression.Finish())
        return Unclosed(ConstructorUnbalancedParentesis, length, "a closing parenthesis", expression.Openings());
    if (!program.IsValid()) return Refuse(length, operandExpected, std::string());
    program.Prepare();
    program.MakeScratch(scratch);
    curStatus = ConstructorNoError;
    return curStatus;
}

// Reads the statement after '^' and moves pos behind its closing parenthesis. The values go to
// cloneParams, periodicParams or granules, and a copy of the numbers goes into the record entry.
Constructor::ParseStep Constructor::ReadStatement(const Word& w, const char*& pos)
{
    ParseRecord::TextEntry entry;
    entry.kind = ParseRecord::TextEntry::StatementText;
    entry.name = w.name;
    entry.position = w.at;
    entry.textStart = w.at + w.n + 1;
    const char* text = curString.get() + w.at + w.n + 1;
    const StatementKind kind = StatementFind(w.name);
    if (kind == StatementClone) {
        const size_t before = cloneParams.size();
        pos = ProcessCloneStatement(text);
        // cloneParams grows across all Clone statements; only the tail this one appended belongs
        // to its entry.
        entry.numbers.assign(cloneParams.begin() + static_cast<std::ptrdiff_t>(before), cloneParams.end());
    } else if (kind == StatementPeriodic) {
        pos = ProcessPeriodicStatement(text, &entry.numbers);
    } else if (kind == StatementGranules) {
        std::string error;
        const char* end = ProcessGranulesStatement(text, entry.numbers, error);
        if (end == nullptr) {
            MessageOf(MessageError, "Constructor::ProcessGranulesStatement. %s\n", error.c_str());
            Fail(ConstructorIsInvalid, w.at + w.n + 1, "Granules(HOST,D,FRACTION,SEED,COMP)", error);
            return ParseFailed;
        }
        pos = end;
    } else {
        MessageOf(MessageError, "Error: Invalid keyword %s at Global position.\n", w.name.c_str());
        Fail(ConstructorInvalidKeyword, w.at, "Clone, Periodic or Granules", w.name + " is no statement.");
        return ParseFailed;
    }
    record.NoteText(entry);
    return ParseRead;
}

Constructor::ParseStep Constructor::ReadFigure(const Word& w, const char*& pos, ExpressionReader& expression)
{
    // Checked before the parameters are read, so two figures side by side are reported as a
    // missing operator and not as a fault in the second figure.
    if (!expression.WantsOperand()) {
        Refuse(w.at, operatorExpected, "Two figures need a set operator (AND, OR, OVER) between them.");
        return ParseFailed;
    }
    const char* text = curString.get() + w.at + w.n + 1;
    const char* end = nullptr;
    std::string said;
    std::unique_ptr<Figure> f;
    {
        // Collects what the figure says while it reads its text, so that the reason can go into
        // the error record. It must be read before the scope ends.
        MessageCopy copy;
        f = Figure::FromText(w.name.c_str(), text, siteRule, end);
        said = copy.Text();
    }
    // A null end means the parameters did not read. The figure object is still needed then,
    // because it knows how far its parser came.
    if (end == nullptr) {
        ReportFigureError(w.at, w.n, f.get());
        const std::string reason = FigureComplaint(said);
        Fail(ConstructorIsInvalid, w.at + w.n + 1 + f->GetParserCurPos(), "a valid figure text",
             reason.empty() ? "The parameters of " + w.name + " do not read." : reason);
        return ParseFailed;
    }
    ParseRecord::TextEntry entry;
    entry.name = w.name;
    entry.position = w.at;
    entry.textStart = w.at + w.n + 1;
    // The count before PushFigure is the index this figure will get.
    entry.figure = program.Figures().size();
    entry.nameAndParenthesis = curString[w.at + w.n] == '(';
    // The tokenizer gives no empty field: ",," is no parameter.
    for (const char* c = text; c + 1 < end; ++c)
        if (*c == ',' && (c[1] == ',' || c[1] == ')'))
            entry.emptyFields.push_back(static_cast<size_t>(c + 1 - curString.get()));
    record.NoteText(entry);
    // In an unbound parse a FigureAbsolute learns only its bounds and gets its PostInit from Bind.
    // All other figures, and every figure of an ordinary parse, are initialised here.
    if (FigureAbsolute* absolute = unbound ? dynamic_cast<FigureAbsolute*>(f.get()) : nullptr)
        absolute->PostInitBounds();
    else
        f->PostInit(minnLimits, maxxLimits);
    program.PushFigure(std::move(f));
    expression.Operand();
    pos = end;
    return ParseRead;
}

Constructor::ParseStep Constructor::ReadOperator(const Word& w, const char*& pos, ExpressionReader& expression,
                                                 bool& statement)
{
    const OpcodeKind kind = OpcodeFind(w.name.c_str());
    if (kind == OpcodeKindEnd) {
        MessageOf(MessageError, "Error: Invalid keyword %s\n", w.name.c_str());
        Fail(ConstructorInvalidKeyword, w.at, "a figure or an operator keyword", w.name + " is no figure name.");
        if (w.n > 0) record.error.unknown = w.name;
        return ParseFailed;
    }
    // Steps by the keyword's length because w.n is 0 for separators: '(' at 3 moves pos to 4.
    // Stepping by w.n would read the same character forever.
    pos = curString.get() + w.at + std::strlen(OpcodeInfo(kind).keyword);
    while (*pos == ' ') ++pos;
    ParseRecord::TextEntry entry;
    entry.kind = ParseRecord::TextEntry::OperatorText;
    entry.name = w.name;
    entry.position = w.at;
    record.NoteText(entry);
    const size_t at = w.at;
    const std::string& name = w.name;
    if (kind == OpcodeKindClone) {
        statement = true;
    } else if (OpcodeInfo(kind).operands == 2) {
        if (!expression.Binary(kind)) return Refused(Refuse(at, operandExpected, name + " needs a figure before it."));
    } else if (kind == OpcodeKindNot || kind == OpcodeKindOpenPar) {
        // NOT and '(' begin an operand, so they are refused where one has just ended, as in
        // "Ball(5) NOT".
        if (!expression.Prefix(kind, at))
            return Refused(Refuse(at, operatorExpected, name + " needs a set operator (AND, OR, OVER) before it."));
    } else if (kind == OpcodeKindClosePar) {
        const ExpressionReader::CloseResult closed = expression.Close();
        if (closed == ExpressionReader::NoOpening) {
            Fail(ConstructorInvalidKeyword, at, "an opening parenthesis before it",
                 "Unmatched ')' at column " + std::to_string(at + 1) + ": no opening parenthesis comes before it.");
            record.error.parenthesis = at;
            return ParseFailed;
        }
        if (closed == ExpressionReader::NoOperand)
            return Refused(Refuse(at, operandExpected, name + " needs a figure before it."));
    } else { // the end marker
        if (expression.WantsOperand()) return Refused(Refuse(at, operandExpected, name + " needs a figure before it."));
        if (!expression.Finish())
            return Refused(
                Unclosed(ConstructorUnbalancedParentesis, at, "a closing parenthesis", expression.Openings()));
        // Text after the first ';' is not read; the user is only warned and the parse still
        // succeeds.
        if (const char* semicolon = std::strchr(curString.get(), ';'))
            if (semicolon[1] != '\0') Message("Warning: Input line continues after EndOfString marker.\n");
        return ParseDone;
    }
    return ParseRead;
}

void Constructor::Print(std::ostream& os) const { program.Print(os); }

const char* Constructor::ProcessCloneStatement(const char* text)
{
    const char* end = StatementTextEnd(text);
    // The tokenizer cuts its text in place, so it works on a copy; curString must stay whole for
    // positions and diagnostics.
    std::string args(text, end);
    Tokenizer pieces(&args[0], ",)");
    while (char* piece = pieces.Next()) {
        char* quote = piece;
        // Blanks out up to two quotation marks in each piece, so that a quoted "3" reads as the
        // number 3.
        for (int i = 0; i < 2 && (quote = std::strchr(quote, '"')) != nullptr; ++i) *quote = ' ';
        while (*piece == ' ') ++piece;
        cloneParams.push_back(LeadingNumber(piece));
    }
    return end;
}

const char* Constructor::ProcessPeriodicStatement(const char* text, std::vector<double>* read)
{
    const char* end = StatementTextEnd(text);
    std::string args(text, end);
    Tokenizer pieces(&args[0], ",)");
    Vect2<double> values(0.0, 0.0);
    size_t count = 0;
    while (char* piece = pieces.Next()) {
        while (*piece == ' ') ++piece;
        const double v = LeadingNumber(piece);
        // Missing periods stay 0, so Periodic(10) gives (10, 0). Numbers past the second reach
        // only the record.
        if (count < 2) values.data[count] = v;
        if (read != nullptr) read->push_back(v);
        ++count;
    }
    if (count > 2)
        Message("Constructor::ProcessPeriodicStatement. Periodic takes two "
                "periods, %zu given; the rest is "
                "ignored.\n",
                count);
    // Overwrites the earlier values: of several Periodic statements the last one holds.
    periodicParams = values;
    return end;
}

const char* Constructor::ProcessGranulesStatement(const char* text, std::vector<double>& read, std::string& error)
{
    const char* end = StatementTextEnd(text);
    // Fields between commas, empty ones kept (SEED may be left empty).
    std::vector<std::string> fields(1);
    // Splits by hand because an empty SEED must keep its place: "1,8,0.3,,2" gives five fields
    // with the fourth empty. Blanks are dropped, even inside a field.
    for (const char* p = text; p < end && *p != ')'; ++p) {
        if (*p == ',')
            fields.emplace_back();
        else if (*p != ' ')
            fields.back() += *p;
    }
    if (fields.size() != 5 && fields.size() != 6) {
        error = "Granules takes 5 fields (HOST,D,FRACTION,SEED,COMP) and a sixth, SPREAD, for lognormal diameters, " +
                std::to_string(fields.size()) + " given.";
        return nullptr;
    }
    static const char* const names[6] = {"HOST", "D", "FRACTION", "SEED", "COMP", "SPREAD"};
    // SPREAD starts at 1, the value used when only five fields are written.
    double v[6] = {0, 0, 0, 0, 0, 1};
    GranuleRequest rq;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k == 3 && (fields[k].empty() || fields[k] == "*")) {
            // NaN stands for "no seed given" and becomes seeded = false below; a written seed can
            // never produce it.
            v[k] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        if (k == 3) {
            // All 64 bits of a seed: read as an unsigned integer, not a real.
            const std::string& f = fields[k];
            // strtoull sets errno on overflow but does not clear it, so an old ERANGE would refuse
            // a good seed. The first-digit test is needed too: strtoull accepts "-5" and wraps it
            // to a huge value.
            errno = 0;
            char* after = nullptr;
            const unsigned long long seed = std::strtoull(f.c_str(), &after, 10);
            if (f[0] < '0' || f[0] > '9' || *after != '\0' || errno == ERANGE) {
                error = "Granules' SEED must be a whole number from 0 to 2^64 - 1, or empty or * for a fresh one.";
                return nullptr;
            }
            // The request keeps the seed exactly. The double in v is for the record and rounds
            // values above 2^53.
            rq.seed = seed;
            v[k] = static_cast<double>(seed);
            continue;
        }
        const char* after = ReadNumber(fields[k].c_str(), v[k]);
        if (fields[k].empty() || after == nullptr || *after != '\0' || !std::isfinite(v[k])) {
            error = std::string("Granules' ") + names[k] + " " +
                    (fields[k].empty() ? "is empty" : "'" + fields[k] + "' is no number") + ".";
            return nullptr;
        }
    }
    for (size_t k : {size_t(0), size_t(4)})
        if (!(v[k] >= 1 && v[k] <= 255 && v[k] == std::trunc(v[k]))) {
            error = std::string("Granules' ") + names[k] + " must be a composition from 1 to 255.";
            return nullptr;
        }
    if (!(v[1] >= 1)) {
        error = "Granules' D must be a diameter of at least 1 lattice unit.";
        return nullptr;
    }
    if (!(v[2] >= 0 && v[2] <= 1)) {
        error = "Granules' FRACTION must lie in 0 to 1.";
        return nullptr;
    }
    if (!(v[5] >= 1)) {
        error = "Granules' SPREAD must be a geometric standard deviation of at least 1.";
        return nullptr;
    }
    rq.host = static_cast<unsigned>(v[0]);
    rq.diameter = v[1];
    rq.fraction = v[2];
    rq.seeded = !std::isnan(v[3]);
    rq.composition = static_cast<unsigned>(v[4]);
    rq.spread = v[5];
    // Reached only after every check, so a refused statement adds no request.
    granules.push_back(rq);
    // HOST, D, FRACTION, COMP, SPREAD (1 when not written), then SEED when
    // one is given.
    read.assign({v[0], v[1], v[2], v[4], v[5]});
    if (rq.seeded) read.push_back(v[3]);
    return end;
}

const char* Constructor::ProcessCutStatement(const char* text) { return StatementTextEnd(text); }

bool Constructor::AreLimitsOk()
{
    // Written as a negated "less than" so that a NaN limit is refused along with equal and
    // reversed ones.
    for (size_t k = 0; k < 3; ++k)
        if (!(minnLimits.data[k] < maxxLimits.data[k])) return false;
    return true;
}

// Evaluates the program at p. material is written only when the point is inside, while angleIndex
// is replaced on every evaluation. Both angleIndex and scratch belong to the object, so calls on
// one Constructor must not run at the same time.
bool Constructor::IsPointInside(const Vect3<short int>& p, Vect3<unsigned char>& material)
{
    if (program.Empty()) return false;
    SampleValue v;
    const bool inside = program.Evaluate(p, v, scratch);
    angleIndex = v.angleIndex;
    if (inside) material = v.material;
    return inside;
}

// Returns the number of different compositions in use, which should be numbered 1 to n without
// gaps. With {1, 3} n is 2, and 2 is reported as absent. Gaps only produce messages; the count is
// returned all the same.
size_t Constructor::CollectMaterials()
{
    std::set<unsigned int> used;
    for (const std::unique_ptr<Figure>& f : program.Figures()) f->CollectMaterials(used);
    // Granules bring their composition into the target.
    for (const GranuleRequest& g : granules) used.insert(g.composition);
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

// The first figure that is an aggregate or not isotropic decides, so the order of the figures
// matters: an anisotropic one ahead of an aggregate gives TargetIsAnisotropic.
IsotropicFlag Constructor::CalculateAnisotropy()
{
    for (const std::unique_ptr<Figure>& f : program.Figures()) {
        if (f->IsAggregate()) return TargetIsDisoriented;
        if (!f->IsIsotropic()) return TargetIsAnisotropic;
    }
    return TargetIsIsotropic;
}

// Hands the lattice vectors of every loadable figure that has them to core, in program order. From
// the second on a message gives the running count, but the vectors are still passed.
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
    // Only the first aggregate's table is used; without an aggregate the result is empty.
    for (const std::unique_ptr<Figure>& f : program.Figures())
        if (f->IsAggregate()) return f->OrientationTable();
    return std::vector<Vect3<double>>();
}

unsigned int Constructor::GetCloneAmount(size_t i) const
{
    if (i >= GetClonings()) return 0;
    // Each cloning takes four consecutive numbers, so cloning 1 uses entries 4 to 7.
    const double v = cloneParams[4 * i + CloneAmount];
    // The range test precedes the cast because converting a negative, too large or NaN double to
    // unsigned is undefined. A fraction is cut off, so 2.7 counts as 2.
    if (!(v >= 0.0 && v < 4294967296.0)) {
        Message("Constructor::GetCloneAmount. Clone amount %g is not a count; "
                "cloning %zu is ignored.\n",
                v, i + 1);
        return 0;
    }
    return static_cast<unsigned int>(v);
}

// An index past the last cloning gives the zero vector, matching the amount of 0 from
// GetCloneAmount.
Vect3<short int> Constructor::GetCloneVector(size_t i) const
{
    Vect3<short int> v(0, 0, 0);
    if (i >= GetClonings()) return v;
    for (size_t k = 0; k < 3; ++k) v.data[k] = SaturatedLattice(cloneParams[4 * i + CloneVectorX + k]);
    return v;
}
