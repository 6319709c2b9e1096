#ifndef SHAPEGEN_CONSTRUCTOR_H
#define SHAPEGEN_CONSTRUCTOR_H

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "General/Vect2.h"
#include "General/Vect3.h"
#include "shapegen/ConstructorStatus.h"
#include "shapegen/CoreTarget.h"
#include "shapegen/Granules.h"
#include "shapegen/IsotropicFlag.h"
#include "shapegen/Opcode.h"
#include "shapegen/ParseRecord.h"
#include "shapegen/Program.h"

// Reads one construction string (figures with their parameters and
// operators, combined by AND, OR, OVER, NOT and parentheses, ended by ';', with
// '^' statements for cloning and periodicity) into a Program (a flat postfix
// sequence over the figures it owns), and answers for any lattice point whether it belongs to the
// target, with which composition triple and angle index.
//
// Calling order: construct, AreLimitsOk, Parse once, Print, IsPointInside
// for every lattice point of the limits, the clone accessors, then
// CollectMaterials, CalculateAnisotropy, AnalyzeLoadability and, for a
// disoriented target, ProceedAggregate. All messages go to the message sink.
// The Constructor owns every figure it parsed.
class ExpressionReader;

class Constructor {
public:
    struct Word; // of the text, as the parser's tokenizer cuts it
    // Positions inside one cloning (four numbers: amount, then the vector).
    enum { CloneAmount = 0, CloneVectorX = 1 };

    // Copies str (may be null) and the construction limits (lattice units).
    Constructor(const char* str, const Vect3<double>& minn, const Vect3<double>& maxx);
    virtual ~Constructor();
    Constructor(const Constructor&) = delete;
    Constructor& operator=(const Constructor&) = delete;

    // Releases the text and every token; keeps a copy of str when it is not
    // null. Clone and periodic parameters and the limits are kept.
    void Reset(const char* str);
    // The site rule every figure parsed from now on samples by (SiteRule.h;
    // SitesTruncated until set). Set it before Parse.
    void SetSiteRule(SiteRule rule) { siteRule = rule; }
    SiteRule GetSiteRule() const { return siteRule; }
    // Reads the text into the program; stores and returns the status (and
    // the record GetError). A figure whose text fails gives
    // ConstructorIsInvalid, and so does an expression that cannot reduce to
    // one value (an operator without its operand, two figures without an
    // operator between them, nothing to evaluate): one message that names
    // the position. The end of the text ends the expression as ';' does.
    ConstructorStatus Parse();
    // The same for limits chosen afterwards (from Bounds, say): a figure
    // that is a set of lattice points learns its bounds but builds no point
    // until Bind gives the limits. Nothing but Bounds, Print and the
    // program's text may be asked before Bind.
    ConstructorStatus ParseUnbound();
    // Takes the construction limits and builds the figures ParseUnbound left
    // unbuilt; false (and nothing built) when the limits are not below
    // their counterparts.
    bool Bind(const Vect3<double>& minn, const Vect3<double>& maxx);
    // The name of every token of the postfix sequence, one per line.
    void Print(std::ostream& os) const;

    // Statement readers: text starts after the statement's opening
    // parenthesis; the result is the position just after its closing one
    // (the end of the text when there is none).
    const char* ProcessCloneStatement(const char* text);
    // Periodic's numbers as read are added to read when it is not null.
    const char* ProcessPeriodicStatement(const char* text, std::vector<double>* read = nullptr);
    const char* ProcessCutStatement(const char* text);
    // Granules(HOST,D,FRACTION,SEED,COMP): five fields, SEED empty or * for
    // a fresh seed. read receives HOST, D, FRACTION, COMP and, when given,
    // SEED. Null, with why in error, when the fields do not read.
    const char* ProcessGranulesStatement(const char* text, std::vector<double>& read, std::string& error);

    // True when minnLimits is strictly below maxxLimits on all three axes.
    bool AreLimitsOk();
    // Evaluates the expression at lattice point p; on true, material
    // receives the composition triple; GetLastDipoleAngleIndex the angle
    // index. False when nothing was parsed. Allocates nothing. (The scan of
    // a target evaluates GetProgram() with scratch of its own.)
    bool IsPointInside(const Vect3<short int>& p, Vect3<unsigned char>& material);

    // Number of distinct composition indices of the figures (for an absolute
    // figure those its dipoles carry, its material when it has none);
    // reports the indices between 1 and that number which are not used.
    size_t CollectMaterials();
    // Disoriented when an aggregate comes first, anisotropic when a figure
    // with differing composition indices comes first, else isotropic.
    IsotropicFlag CalculateAnisotropy();
    // Copies the lattice vectors of the figures read from files into core;
    // the last one wins.
    void AnalyzeLoadability(CoreTarget& core);
    // The orientation table of the first aggregate; empty when there is none.
    std::vector<Vect3<double>> ProceedAggregate();

    ConstructorStatus GetLastStatus() const { return curStatus; }
    const ConstructorError& GetError() const { return record.error; }
    // What the last Parse read of the text (its steps, a word left unread),
    // for a report on it.
    const ParseRecord& GetParseRecord() const { return record; }
    // The parsed expression (empty before a successful Parse).
    const Program& GetProgram() const { return program; }
    // Box of every point the expression can accept (unbounded when only
    // the limits bound it); the clones are not included.
    LatticeBounds Bounds() const { return program.Bounds(); }
    // What the scan within the limits must cover (Program::ScanBounds).
    LatticeBounds ScanBounds() const { return program.ScanBounds(); }
    // The (trimmed, once parsed) construction string; null when there is none.
    const char* GetString() const { return curString.get(); }
    // Number of complete clonings (groups of four numbers).
    size_t GetClonings() const { return cloneParams.size() / 4; }
    // The amount of cloning i, truncated toward zero; 0 when i is not a
    // cloning, and 0 with a message when the amount is negative, not finite
    // or beyond the unsigned range (the cloning is then ignored).
    unsigned int GetCloneAmount(size_t i) const;
    // The vector of cloning i, each component truncated toward zero to a
    // 16-bit value; values beyond the range saturate at its ends (a shift
    // that large leaves any admissible limits), a component that is not a
    // number gives 0.
    Vect3<short int> GetCloneVector(size_t i) const;
    const Vect2<double>& GetPeriodicParams() const { return periodicParams; }
    // The Granules statements of the last Parse, in the order written.
    const std::vector<GranuleRequest>& GetGranules() const { return granules; }
    short int GetLastDipoleAngleIndex() const { return angleIndex; }

private:
    ConstructorStatus Fail(ConstructorStatus status, size_t position, const char* expected,
                           const std::string& detail = std::string());
    ConstructorStatus Refuse(size_t position, const char* expected, const std::string& detail);
    ConstructorStatus Unclosed(ConstructorStatus status, size_t position, const char* expected,
                               const std::vector<size_t>& openings);
    // The parser's parts: the words of the text go to the statement
    // reader, the figure reader or, through the operator table, the
    // expression reader.
    enum ParseStep { ParseRead, ParseDone, ParseFailed };
    static ParseStep Refused(ConstructorStatus) { return ParseFailed; }
    ParseStep ReadStatement(const Word& w, const char*& pos);
    ParseStep ReadFigure(const Word& w, const char*& pos, ExpressionReader& expression);
    ParseStep ReadOperator(const Word& w, const char*& pos, ExpressionReader& expression, bool& statement);
    ConstructorStatus EndWithoutOperand(const Word& w, const ExpressionReader& expression);
    ConstructorStatus Complete(ExpressionReader& expression);
    void ShowPosition(size_t p) const;
    void ReportFigureError(size_t namePos, size_t nameLen, const Figure* f) const;

    std::unique_ptr<char[]> curString;
    ConstructorStatus curStatus;
    ParseRecord record;
    Program program;
    Vect3<double> minnLimits, maxxLimits;
    std::vector<double> cloneParams;
    Vect2<double> periodicParams;
    std::vector<GranuleRequest> granules;
    short int angleIndex;
    SiteRule siteRule = SitesTruncated;
    Program::Scratch scratch; // of IsPointInside
    bool unbound = false;     // ParseUnbound left the absolute figures unbuilt
};

#endif
