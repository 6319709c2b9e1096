#ifndef TESTS_UTIL_POINTSET_H
#define TESTS_UTIL_POINTSET_H

// Point sets of figures for tests: the lattice points a figure accepts over a
// box of lattice points, built as the construction builds them, and sets to
// compare them with. Header-only, so that every suite that links shapegen
// can use it.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "General/Vect3.h"
#include "shapegen/Figures/Figure.h"

namespace pointset {

typedef std::array<int, 3> Point;
typedef std::set<Point> Points;

// A box of lattice points, bounds included on both sides.
struct Box {
    Point lo;
    Point hi;
    Box(int l, int h) : lo{{l, l, l}}, hi{{h, h, h}} {}
    Box(const Point& l, const Point& h) : lo(l), hi(h) {}
};

// Whether figure f holds lattice point p, as the construction asks it.
inline bool Holds(const Figure& f, const Point& p)
{
    SampleValue v;
    SampleScratch scratch;
    return f.Sample(
        Vect3<short int>(static_cast<short int>(p[0]), static_cast<short int>(p[1]), static_cast<short int>(p[2])), v,
        scratch);
}

// Every point of the box that f holds.
inline Points Accepted(const Figure& f, const Box& box)
{
    Points pts;
    for (int x = box.lo[0]; x <= box.hi[0]; ++x)
        for (int y = box.lo[1]; y <= box.hi[1]; ++y)
            for (int z = box.lo[2]; z <= box.hi[2]; ++z)
                if (Holds(f, Point{{x, y, z}})) pts.insert(Point{{x, y, z}});
    return pts;
}

// A figure made from its text as the construction reads it: the name, an
// opening parenthesis directly after it, the parameters, the closing
// parenthesis and the operators ("Ellipsoid(z,5,5,5,0) & ShiftB(1,0,0)").
// PostInit is given the limits minn, maxx; the figure samples by rule. Null,
// with a test failure, when the name is unknown or the text fails.
inline std::unique_ptr<Figure> Make(const std::string& text, const Vect3<double>& minn, const Vect3<double>& maxx,
                                    SiteRule rule = SitesTruncated)
{
    const size_t open = text.find('(');
    const std::string name = text.substr(0, open);
    const char* end = nullptr;
    std::unique_ptr<Figure> f =
        open == std::string::npos ? nullptr : Figure::FromText(name.c_str(), text.c_str() + open + 1, rule, end);
    if (!f) {
        ADD_FAILURE() << "no figure named " << name;
        return nullptr;
    }
    if (end == nullptr) {
        ADD_FAILURE() << "the text fails: " << text;
        return nullptr;
    }
    f->PostInit(minn, maxx);
    return f;
}

// The point set of the figure of text over box; PostInit gets limits one
// lattice unit outside the box, so that the whole box is strictly within.
inline Points Accepted(const std::string& text, const Box& box, SiteRule rule = SitesTruncated)
{
    const Vect3<double> minn(box.lo[0] - 1, box.lo[1] - 1, box.lo[2] - 1);
    const Vect3<double> maxx(box.hi[0] + 1, box.hi[1] + 1, box.hi[2] + 1);
    std::unique_ptr<Figure> f = Make(text, minn, maxx, rule);
    return f ? Accepted(*f, box) : Points();
}
inline Points Accepted(const std::string& text, int lo, int hi, SiteRule rule = SitesTruncated)
{
    return Accepted(text, Box(lo, hi), rule);
}

// The points of the box for which pred(x, y, z) holds.
template <class Pred> Points Where(const Box& box, Pred pred)
{
    Points pts;
    for (int x = box.lo[0]; x <= box.hi[0]; ++x)
        for (int y = box.lo[1]; y <= box.hi[1]; ++y)
            for (int z = box.lo[2]; z <= box.hi[2]; ++z)
                if (pred(x, y, z)) pts.insert(Point{{x, y, z}});
    return pts;
}
template <class Pred> Points Where(int lo, int hi, Pred pred) { return Where(Box(lo, hi), pred); }

// Every point of the box.
inline Points Whole(const Box& box)
{
    return Where(box, [](int, int, int) { return true; });
}

inline std::string ToString(const Point& p)
{
    std::ostringstream os;
    os << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    return os.str();
}

// Equal sets, or a failure that lists (up to a limit) the points only one of
// them has.
inline ::testing::AssertionResult Same(const Points& got, const Points& expected, size_t shown = 20)
{
    std::ostringstream missing, extra;
    size_t nMissing = 0, nExtra = 0;
    for (const Point& p : expected)
        if (!got.count(p) && nMissing++ < shown) missing << " " << ToString(p);
    for (const Point& p : got)
        if (!expected.count(p) && nExtra++ < shown) extra << " " << ToString(p);
    if (nMissing == 0 && nExtra == 0) return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    r << got.size() << " points instead of " << expected.size();
    if (nMissing) r << "\n  " << nMissing << " missing:" << missing.str() << (nMissing > shown ? " ..." : "");
    if (nExtra) r << "\n  " << nExtra << " extra:" << extra.str() << (nExtra > shown ? " ..." : "");
    return r;
}

// What a row of a point-set table expects: a predicate (inside or not) or a
// classifier (1 inside, -1 outside, 0 on the boundary, where the figure's
// rounding decides, so the point is not compared).
typedef std::function<bool(int, int, int)> Predicate;
typedef std::function<int(int, int, int)> Classifier;

// The classifier that decides every point as pred does.
inline Classifier Exactly(Predicate pred)
{
    return [pred](int x, int y, int z) { return pred(x, y, z) ? 1 : -1; };
}

// A row of a point-set table: what it shows, the figure's text, the box it is
// compared over and the set expected there. Rows print as their text.
template <class Expected> struct SetCase {
    const char* what;
    std::string text;
    Box box;
    Expected expected;
};
template <class Expected> void PrintTo(const SetCase<Expected>& c, std::ostream* os) { *os << c.text; }

// The figure's set over the row's box is the set of its predicate.
inline ::testing::AssertionResult SameAsExpected(const SetCase<Predicate>& c)
{
    return Same(Accepted(c.text, c.box), Where(c.box, c.expected));
}

} // namespace pointset

#endif
