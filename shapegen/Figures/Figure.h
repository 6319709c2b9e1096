#ifndef SHAPEGEN_FIGURES_FIGURE_H
#define SHAPEGEN_FIGURES_FIGURE_H

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "General/Axis.h"
#include "General/Vect2.h"
#include "General/Vect3.h"
#include "shapegen/LatticeBounds.h"
#include "shapegen/SiteRule.h"
#include "shapegen/Token.h"

// Which side of a figure's cutting plane is removed.
enum CuttingSign { SignPositive = 0, SignNegative = 1, SignDoesntMatter = 2, SignEnd = 3 };

// What a figure gives a lattice point, inside or not: the composition
// triple and the angle index (-1 but for the points of an aggregate).
struct SampleValue {
    Vect3<unsigned char> material;
    short int angleIndex;
};

// A run of points z0..z1 of one lattice row, all with one value.
struct RowRun {
    int z0, z1;
    SampleValue value;
};

// Working room of a figure's answer (a formula's operands), owned by the
// caller, so that one figure can be asked from several threads at once, each
// with its own scratch. It grows on first use and is reused after.
struct SampleScratch {
    std::vector<double> values;
};

// The base of every figure of the construction language. A figure reads its
// own text (FromString: parameters, then operators), is prepared once for
// the construction limits (PostInit) and then answers, for points in its
// own frame, whether they are inside (IsPointInside) and whether its cutting
// plane removes them (ToBeCut). Which own-frame point a lattice site asks is
// the site rule's (SiteRule.h): the truncated point or the site's centre.
//
// Figures are made by name through the registry (Create). Every concrete
// figure registers itself when the library is loaded; see the two macros at
// the end of this header.
//
// Errors while reading a figure's text are a line on standard error and a
// null result; a figure whose text failed must not be used.
class Figure : public Token {
public:
    typedef Figure* (*Creator)();
    // Whether a figure's parameter list ends at its needed parameters
    // (further ones are ignored) or is open-ended (point lists, formulas,
    // files: further ones are read). Declared at registration.
    enum ParameterList { ParametersFixed, ParametersOpen };

    // Longest name, file name or formula taken from a figure's text.
    static constexpr size_t MaxNameLength = 255;
    // Result of the argument readers when the closing parenthesis is missing.
    static constexpr size_t NoClosingParenthesis = static_cast<size_t>(-1);

    Figure();
    ~Figure() override;
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    // The one question the construction asks a figure: whether it holds
    // lattice point p (lattice frame), with the composition triple and angle
    // index it gives there (given also when it does not hold p). A movable
    // figure takes p into its own frame, hands its shape test the point the
    // site rule gives (SitePoint) and asks its cut with the own-frame point
    // before truncation; an absolute figure looks p up among its points.
    // Const: the figure is not changed, and all working room is the
    // caller's scratch.
    virtual bool Sample(const Vect3<short int>& p, SampleValue& value, SampleScratch& scratch) const;
    // Sample at every point of the row (x, y, z0..z1), as the runs of
    // points it holds with one value, in ascending order, appended to runs.
    // The same answer as Sample point by point (the default asks it so); a
    // figure that overrides Sample overrides this too.
    virtual void SampleRow(int x, int y, int z0, int z1, std::vector<RowRun>& runs, SampleScratch& scratch) const;
    // Whether point p (in the figure's own frame, real coordinates) is
    // inside: the figure's shape test, with the inequality and boundary
    // convention of the figure's definition (under the truncated rule p is
    // a whole-number point). Called once per lattice site: implementations
    // allocate nothing and do no text work.
    virtual bool IsPointInside(const Vect3<double>& p) const = 0;
    // The shape test with the caller's working room; figures that need room
    // (a formula) override it, the others answer IsPointInside.
    virtual bool IsPointInsideWith(const Vect3<double>& p, SampleScratch&) const { return IsPointInside(p); }
    // The site rule the figure samples by (SitesTruncated until set); set
    // before PostInit and never while the figure is being sampled.
    void SetSiteRule(SiteRule rule) { siteRule = rule; }
    SiteRule GetSiteRule() const { return siteRule; }
    // Reads the parameter list, which ends at the first closing parenthesis
    // of text. Returns the position of that parenthesis (or, for an
    // inclinable figure, of the opening brace of its inclinator); null after
    // a message on error, including fewer numeric parameters than
    // NeededParams().
    virtual const char* ProcessParam(const char* text);
    // A parameter that is not a number; false refuses it. Figure accepts and
    // ignores it.
    virtual bool ProcessAlphaParam(const char* token);
    // Appends v to the parameters.
    virtual void ProcessNumericParam(double v);
    // Called by Create before the text is read: material (1, 1, 1).
    virtual void Init();
    // Called once after the text is read, with the construction limits.
    virtual void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx);
    // Reads one operator whose keyword starts at text; returns the position of
    // its closing parenthesis, or null on error. Figure returns text.
    virtual const char* ProcessOperator(const char* text);
    // Reads the whole text of the figure, starting just after the opening
    // parenthesis that follows its name. Returns the position after the
    // figure's text (its closing parenthesis, operators and blanks), or null
    // after a message on error.
    virtual const char* FromString(const char* text);
    // A placement operator as FromString read it: the offsets (within the
    // text given to FromString) of its keyword and of the ')' that closes
    // its arguments, the keyword, and its arguments cut as the operators
    // cut them: Rotate's axis symbol as written, then the numbers, and how
    // many it takes.
    struct OperatorText {
        size_t position = 0;
        size_t close = 0;
        std::string keyword;
        std::string axis;
        std::vector<double> numbers;
        size_t wanted = 0; // the numbers the operator takes (fewer read as 0, more are ignored)
    };
    // What the last FromString read, for a reader that reports on the text:
    // the offset of the ')' that closes the parameter list and the operators
    // in the order written.
    size_t GetListEnd() const { return listEnd; }
    const std::vector<OperatorText>& GetOperatorTexts() const { return operatorTexts; }
    // The parameters that are no numbers (file names, formulas) as read,
    // with the offset of each one's field.
    const std::vector<std::pair<std::string, size_t>>& GetWordTexts() const { return wordTexts; }
    // Whether those words name files (a check sees whether they can be
    // read); false for a figure whose word is an expression.
    virtual bool WordsNameFiles() const { return true; }
    // Whether the cutting plane removes point p (figure's own frame).
    virtual bool ToBeCut(const Vect3<double>& p) const;
    // Lattice box that holds every point Sample can accept, from the
    // parameters and files alone (an absolute figure: the box of its
    // points); unbounded when the figure cannot bound itself. Valid once
    // PostInit has run.
    virtual LatticeBounds Bounds() const;
    // The box the scan of this target covers for the figure: Bounds(),
    // narrowed by what PostInit learned from the construction limits (an
    // absolute figure: the box of the points it built within them).
    virtual LatticeBounds ScanBounds() const { return Bounds(); }
    // Narrows [z0, z1] to the points of the row (x, y, z0..z1) that Sample
    // can accept; false when it can accept none of them. A figure that cannot
    // bound a row cheaply leaves the range as it is (the default).
    virtual bool RowSpan(int x, int y, int& z0, int& z1) const;
    // Whether, along every lattice row (x and y fixed, z running), the points
    // Sample accepts form one unbroken run, all with the same composition
    // and angle index: the scan then finds a row's run from its two ends. A
    // figure claims it only where its arithmetic proves it (the default:
    // no).
    virtual bool ConvexAlongRows() const { return false; }
    // For a figure convex along rows: where its one run on the row (x, y,
    // z0..z1) most likely lies, into [z0, z1], from its arithmetic alone.
    // Only a guess: the scan checks its ends with Sample and searches where
    // they are wrong, so a guess costs the run's ends two samples each. False
    // when the figure gives none (the default).
    virtual bool RowRunGuess(int x, int y, int& z0, int& z1) const;
    // Adds the composition indices the figure gives its points to used
    // (its material; an absolute figure those of its points).
    virtual void CollectMaterials(std::set<unsigned int>& used) const;
    // The orientation table of an aggregate's angle indices; empty for other
    // figures.
    virtual std::vector<Vect3<double>> OrientationTable() const { return std::vector<Vect3<double>>(); }
    // The lattice vectors a figure read from a file supplies; false for the
    // others.
    virtual bool LatticeVectors(Vect3<double>& a1, Vect3<double>& a2, Vect3<double>& dx, Vect3<double>& x0) const;

    // The least number of numeric parameters the figure's text must give,
    // asked once the parameter list is read (so a figure whose count depends
    // on a parameter may compute it from param). Declared by each figure
    // through FIGURE_REGISTRATION.
    virtual size_t NeededParams() const { return 0; }

    const Vect3<unsigned char>& GetMaterial() const { return material; }
    bool IsMovable() const { return isMovable; }
    bool IsInclinable() const { return isInclinable; }
    bool IsIsotropic() const { return isIsotropic; }
    bool IsLoadable() const { return isLoadable; }
    bool IsAggregate() const { return isAggregate; }
    // Offset, within the text given to FromString, of the parameter being
    // read when the text failed.
    size_t GetParserCurPos() const { return parserCurPos; }
    const std::vector<double>& GetParam() const { return param; }
    // Parameter i; std::out_of_range when it was not given.
    double GetParam(size_t i) const { return param.at(i); }
    CuttingSign GetCutSign() const { return cutSign; }
    const Vect3<double>& GetCutN() const { return cutN; }
    const Vect3<double>& GetCutP() const { return cutP; }

    // Registry. RegisterFigure adds name with its creator (false, with a
    // message, when the name is taken: the first registration stays).
    // Create makes a new figure by its exact name, calls Init and sets its
    // name; null for an unknown name. The caller owns the figure. Kill
    // empties the registry.
    static bool RegisterFigure(const char* name, Creator creator, ParameterList list = ParametersFixed);
    static Figure* Create(const char* name);
    // Whether name is a registered figure's.
    static bool IsFigureName(const char* name);
    // The one way a figure is made from its text, as the construction reads
    // it: text starts after the character that follows the name (the
    // parameters, the closing parenthesis and the operators); the figure
    // samples by rule. Null when name is no figure. Otherwise end receives
    // the position after the figure's text, or null when the text fails
    // (the figure said why, and GetParserCurPos says where).
    static std::unique_ptr<Figure> FromText(const char* name, const char* text, SiteRule rule, const char*& end);
    // The parameter list a registered figure declared; false for a name
    // that is not registered.
    static bool HasOpenParameterList(const std::string& name);
    static void Kill();
    // Registered names in ascending order.
    static std::vector<std::string> RegisteredNames();

    // Argument readers of the operators. Each takes the text after the
    // operator's opening parenthesis, reads the arguments up to the first
    // closing parenthesis and returns that parenthesis' offset within text,
    // or NoClosingParenthesis (then nothing is read). Arguments that are not
    // written read as 0.
    static size_t Process3dVector(const char* text, Vect3<double>& v);
    static size_t Process6dVector(const char* text, Vect3<double>& v, Vect3<double>& w);
    // An axis symbol, then an angle in degrees (not converted). Without a
    // symbol the axis is AxisEnd.
    static size_t ProcessRotate(const char* text, Axis& axis, double& angle);

protected:
    std::vector<double> param;
    Vect3<double> cutN;
    Vect3<double> cutP;
    Vect3<unsigned char> material;
    size_t parserCurPos;
    bool isMovable;
    bool isInclinable;
    bool isIsotropic;
    bool isLoadable;
    bool isAggregate;
    CuttingSign cutSign;
    SiteRule siteRule = SitesTruncated;
    size_t listEnd = 0;
    std::vector<OperatorText> operatorTexts;
    std::vector<std::pair<std::string, size_t>> wordTexts;
    const char* fromStringText = nullptr; // while FromString reads

    struct Registration {
        Creator creator;
        ParameterList list;
    };
    static std::map<std::string, Registration>* factory;

private:
    // The count check at the end of the parameter list; L is the offset of
    // the list's end within the text being read.
    bool EnoughParams(size_t L);
};

// Truncation toward zero to a 16-bit lattice coordinate; values beyond the
// range saturate at its ends, a value that is not a number gives 0.
inline short int SaturatedLattice(double v)
{
    if (!(v == v)) return 0;
    if (v <= -32768.0) return -32768;
    if (v >= 32767.0) return 32767;
    return static_cast<short int>(v);
}

// Truncation toward zero to a lattice coordinate of a figure's own frame:
// 32 bits, so that a point far out in the frame of a large shifted figure is
// not moved onto its edge; values beyond +-2147483647 saturate there, a value
// that is not a number gives 0.
inline int TruncatedLattice(double v)
{
    if (!(v == v)) return 0;
    if (v <= -2147483647.0) return -2147483647;
    if (v >= 2147483647.0) return 2147483647;
    return static_cast<int>(v);
}

// The one place where a site's own-frame point q becomes the point a shape
// test is asked: each coordinate snapped to a whole number within 1e-9 (q
// keeps the snapped value, for the cut), then, under the truncated rule,
// truncated toward zero (TruncatedLattice) into r; under the centre rule r is
// q. False (the point is outside every figure) when a coordinate is not a
// number.
inline bool SitePoint(Vect3<double>& q, SiteRule rule, Vect3<double>& r)
{
    // Called for every site: the three coordinates are taken together, the
    // rule is asked once, and the clamp of TruncatedLattice is a min and a
    // max (no coordinate is a NaN by then). q and r are written from the
    // values, not r copied from q: a copy would read back q's stores at once.
    if (!(q.data[0] == q.data[0] && q.data[1] == q.data[1] && q.data[2] == q.data[2])) return false;
    double v[3];
    for (size_t k = 0; k < 3; ++k) {
        v[k] = SnappedToWhole(q.data[k]);
        q.data[k] = v[k];
    }
    if (rule == SitesCentre) {
        for (size_t k = 0; k < 3; ++k) r.data[k] = v[k];
        return true;
    }
    for (size_t k = 0; k < 3; ++k) {
        const double c = v[k] < -2147483647.0 ? -2147483647.0 : (v[k] > 2147483647.0 ? 2147483647.0 : v[k]);
        r.data[k] = static_cast<double>(static_cast<int>(c));
    }
    return true;
}

// Point location shared by the figures.
// Even-odd crossing test of test against the closed polygon vert scaled by
// mult about the origin. A point on the right or upper edge of an
// axis-parallel rectangle is inside, one on the left or lower edge outside.
bool pnpoly(const std::vector<Vect2<double>>& vert, const Vect2<double>& test, double mult);
// Whether point lies behind every face plane of a convex polyhedron: face i
// has the outward normal norm[i] and passes through vert[face[i][0]]. Faces
// whose first index is not a vertex, or that have no normal, are ignored.
bool pnhedr(const std::vector<Vect3<double>>& vert, const std::vector<Vect3<double>>& norm,
            const std::vector<Vect3<int>>& face, const Vect3<double>& point);
// (x / (a p))^2 + (y / (b p))^2 <= 1; false for p = 0.
bool pnellipse(double x, double y, double a, double b, double p);

// Registration of a concrete figure, one line in its class and one in its
// source unit:
//
//   class Ellipsoid : public FigureOriented {
//       FIGURE_REGISTRATION(Ellipsoid, ParamNumber)
//   public:
//       enum { XSemiaxis, YSemiaxis, ZSemiaxis, Thickness, ParamNumber };
//       ...
//   };
//   REGISTER_FIGURE(Ellipsoid)   // in Ellipsoid.cpp
//
// The first declares the class-wide constant reg<Name>, the creator
// Create<Name>, the number of numeric parameters the text must give
// (fewer fail the figure's text with a message) and that the list ends
// there; the second defines Create<Name> and registers the class under its
// name when the library is loaded. A figure whose parameter list is
// open-ended (point lists, formulas, files; `needed` is then the least
// count) uses FIGURE_REGISTRATION_OPEN instead. A figure whose count depends
// on its parameters (the number of outline points, say) uses
// FIGURE_REGISTRATION_VARIABLE and overrides NeededParams() itself,
// computing the count from param; its list is open-ended.
#define FIGURE_REGISTRATION_LIST(Name, list)                                                                           \
public:                                                                                                                \
    static const bool reg##Name;                                                                                       \
    static constexpr Figure::ParameterList parameterList = list;                                                       \
    friend Figure* Create##Name();                                                                                     \
                                                                                                                       \
private:

#define FIGURE_REGISTRATION_VARIABLE(Name) FIGURE_REGISTRATION_LIST(Name, Figure::ParametersOpen)

#define FIGURE_REGISTRATION_COUNT(Name, needed, list)                                                                  \
    FIGURE_REGISTRATION_LIST(Name, list)                                                                               \
public:                                                                                                                \
    size_t NeededParams() const override { return static_cast<size_t>(needed); }                                       \
                                                                                                                       \
private:

#define FIGURE_REGISTRATION(Name, needed) FIGURE_REGISTRATION_COUNT(Name, needed, Figure::ParametersFixed)
#define FIGURE_REGISTRATION_OPEN(Name, needed) FIGURE_REGISTRATION_COUNT(Name, needed, Figure::ParametersOpen)

#define REGISTER_FIGURE(Name)                                                                                          \
    Figure* Create##Name() { return new Name(); }                                                                      \
    const bool Name::reg##Name = Figure::RegisterFigure(#Name, Create##Name, Name::parameterList);

#endif
