// The Gaussian random sphere: its random numbers, Legendre functions, series,
// coefficient file and point sets.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "shapegen/Targets/Gauss.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Box;
using pointset::Points;

// Has to stay above fileCases, which uses it while being initialised: within one file such objects
// are set up in the order in which they are defined.
const std::string dataDir = std::string(DDA_TEST_DATA) + "/gauss/";
const Vect3<double> minn(-20, -20, -20);
const Vect3<double> maxx(20, 20, 20);

// Makes a figure from its text form and hands it out under its own type. The cast is unchecked and
// relies on the name at the start of the text being Gauss. Ownership passes through release(), and
// a null result stays null, so callers test the pointer before use.
std::unique_ptr<Gauss> MakeGauss(const std::string& params)
{
    std::unique_ptr<Figure> f = pointset::Make("Gauss(" + params + ")", minn, maxx);
    return std::unique_ptr<Gauss>(static_cast<Gauss*>(f.release()));
}

// Every coefficient of the array, in order.
std::vector<double> Coefficients(const Gauss& g, int lmax)
{
    // Real and imaginary parts alternate, for orders 0 to l only. Degree 6 gives 28 coefficients
    // and so 56 numbers.
    std::vector<double> c;
    for (int l = 0; l <= lmax; ++l)
        for (int m = 0; m <= l; ++m) {
            c.push_back(g.GetAlm(l, m).re);
            c.push_back(g.GetAlm(l, m).im);
        }
    return c;
}

// Computed in double because 13! already exceeds a 32-bit int. The series test goes up to 16!,
// which a double still holds exactly.
double Factorial(int n) { return n <= 1 ? 1 : n * Factorial(n - 1); }

TEST(Gauss, LegendreFunctionsMatchClosedForms)
{
    for (double x : {-1.0, -0.7, 0.0, 0.3, 0.95, 1.0}) {
        const double s = std::sqrt(1 - x * x);
        // Closed forms by degree and order, with s as the sine of the polar angle. The sign
        // convention has no factor (-1)^m: the value for (1, 1) is +s. The arguments -1 and 1
        // cover the poles, where s is 0 and all orders above 0 vanish.
        const struct {
            int l, m;
            double value;
        } rows[] = {
            {0, 0, 1},
            {1, 0, x},
            {1, 1, s},
            {2, 0, (3 * x * x - 1) / 2},
            {2, 1, 3 * x * s},
            {2, 2, 3 * s * s},
            {3, 0, (5 * x * x * x - 3 * x) / 2},
            {3, 1, 1.5 * (5 * x * x - 1) * s},
            {3, 2, 15 * x * s * s},
            {3, 3, 15 * s * s * s},
            {4, 0, (35 * std::pow(x, 4) - 30 * x * x + 3) / 8},
        };
        for (const auto& r : rows)
            EXPECT_NEAR(Gauss::P_lm(r.l, r.m, x), r.value, 1e-12) << r.l << " " << r.m << " " << x;
    }
}

TEST(Gauss, LegendreFunctionRefusesOrdersOutsideTheDegree)
{
    // One order below zero and one above the degree 2; both must give 0 and a message.
    for (int m : {-1, 3}) {
        testutil::CaptureStream err(2);
        EXPECT_EQ(Gauss::P_lm(2, m, 0.5), 0);
        EXPECT_EQ(err.Text(), "Gauss::P_lm. Fatal error in P_lm, m=" + std::to_string(m) + " < 0.\n");
    }
}

TEST(Gauss, UniformAndGaussianDeviates)
{
    // The sequence lives on between calls, so the order of these calls is part of the test. A
    // negative argument restarts it and returns its first number.
    const double first = Gauss::Ran3(-7);
    const double second = Gauss::Ran3(1);
    EXPECT_EQ(Gauss::Ran3(-7), first) << "a negative seed restarts the sequence";
    EXPECT_EQ(Gauss::Ran3(3), second) << "any other value continues it";
    EXPECT_NE(Gauss::Ran3(-8), first);

    const int n = 100000;
    double sum = 0, sum2 = 0, lo = 1, hi = 0;
    // Restarts from a fixed seed, so the statistics below are the same in every run.
    Gauss::Ran3(-1);
    for (int i = 0; i < n; ++i) {
        const double u = Gauss::Ran3(1);
        sum += u;
        sum2 += u * u;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LT(hi, 1);
    // The standard error of this mean is sqrt(1 / 12 / 100000), about 0.0009, so the bound is more
    // than five of them wide.
    EXPECT_NEAR(sum / n, 0.5, 0.005);
    // Subtracting the square of the ideal mean 0.5 leaves the variance, which is 1 / 12 for
    // uniform numbers.
    EXPECT_NEAR(sum2 / n - 0.25, 1.0 / 12, 0.002);

    sum = sum2 = 0;
    double sum4 = 0;
    Gauss::Gasdev(-3);
    for (int i = 0; i < n; ++i) {
        const double g = Gauss::Gasdev(1);
        sum += g;
        sum2 += g * g;
        sum4 += g * g * g * g;
    }
    EXPECT_NEAR(sum / n, 0, 0.015);
    EXPECT_NEAR(sum2 / n, 1, 0.02);
    // The fourth power scatters much more than the value itself: its standard error here is
    // sqrt(96 / 100000), about 0.03, hence the wider bound of 0.1.
    EXPECT_NEAR(sum4 / n, 3, 0.1) << "the fourth moment of a normal deviate";

    // The restart above and the loop make 100001 calls, an odd number. With deviates made in
    // pairs, one is still kept at this point, and it must not come out as g1.
    const double g1 = Gauss::Gasdev(-3);
    const double g2 = Gauss::Gasdev(1);
    EXPECT_EQ(Gauss::Gasdev(-3), g1) << "a restart drops the kept deviate";
    EXPECT_EQ(Gauss::Gasdev(1), g2);
}

TEST(Gauss, SameSeedGivesTheSameBody)
{
    // The bodies share one random generator. Another body is made between the two equal ones, so
    // they can agree only if each construction restarts the sequence from its own seed.
    std::unique_ptr<Gauss> a = MakeGauss("z,6,0.2,3,11");
    std::unique_ptr<Gauss> other = MakeGauss("z,6,0.2,3,12");
    std::unique_ptr<Gauss> b = MakeGauss("z,6,0.2,3,11");
    std::unique_ptr<Gauss> zeroA = MakeGauss("z,6,0.2,3,0");
    std::unique_ptr<Gauss> zeroB = MakeGauss("z,6,0.2,3,0");
    // All five pointers are checked before the first is dereferenced.
    ASSERT_TRUE(a && b && other && zeroA && zeroB);
    EXPECT_EQ(Coefficients(*a, 6), Coefficients(*b, 6));
    EXPECT_NE(Coefficients(*a, 6), Coefficients(*other, 6));
    EXPECT_EQ(Coefficients(*zeroA, 6), Coefficients(*zeroB, 6)) << "seed 0 restarts the generator too";
    EXPECT_EQ(pointset::Accepted(*a, Box(-4, 4)), pointset::Accepted(*b, Box(-4, 4)));
}

// Points the radius bounds, the grid of directions or the low degrees decide
// are decided without the whole series: the set must be exactly that of the
// radius test at every point, for bodies whose series has fewer than 10,
// between 10 and 30 and more than 30 degrees (the grid serves the last
// ones), up to the highest degree and a rough, spiky body.
TEST(Gauss, QuickDecisionsKeepThePointSet)
{
    for (const char* text :
         {"z,8,1.5,2.5,7", "z,24,2.5,2.2,3", "z,45,1.2,3,5", "z,60,4,2.5,11", "z,100,1.2,3,5", "z,100,4,1.5,2"}) {
        std::unique_ptr<Gauss> g = MakeGauss(text);
        ASSERT_TRUE(g) << text;
        const int h = 10;
        const Points got = pointset::Accepted(*g, Box(-h, h));
        // The reference evaluates the radius at every one of the 21^3 = 9261 points and takes no
        // short cut.
        const Points expected = pointset::Where(Box(-h, h), [&g](int x, int y, int z) {
            // ToSpherical gives the length, the azimuth and the elevation above the x-y plane.
            // Rgspher wants the angle from the z axis, hence Pi / 2 minus the elevation.
            const Vect3<double> sph = Vect3<double>(x, y, z).ToSpherical();
            // The length is rounded down before the comparison, so a point can lie slightly
            // outside the surface and still belong: (3, 3, 3) has length 5.196, is tested as 5,
            // and is taken for a radius of 5.1.
            return g->Rgspher(Pi / 2 - sph.z(), sph.y()) >= std::floor(sph.x());
        });
        // Two empty sets would also compare equal, so the body has to contain something for the
        // comparison to mean anything.
        EXPECT_FALSE(got.empty()) << text;
        EXPECT_TRUE(pointset::Same(got, expected)) << text;
    }
}

// The same for bodies parsed before their limits are known (a request
// finds them from the bounds): the grid and the table of polar angles are
// then at their full size, and the table decides most points of a series
// too rough for the grid (degree 100, variance 5).
TEST(Gauss, TableOfPolarAnglesKeepsThePointSet)
{
    for (const char* text : {"z,100,5,1.5,5", "z,60,4,2.5,11", "z,40,0.5,2,5"}) {
        // Equal limits of zero stand for limits that are not known yet.
        const Vect3<double> none(0, 0, 0);
        std::unique_ptr<Figure> f = pointset::Make(std::string("Gauss(") + text + ")", none, none);
        ASSERT_TRUE(f) << text;
        const Gauss& g = static_cast<const Gauss&>(*f);
        const int h = 10;
        const Points got = pointset::Accepted(g, Box(-h, h));
        const Points expected = pointset::Where(Box(-h, h), [&g](int x, int y, int z) {
            const Vect3<double> sph = Vect3<double>(x, y, z).ToSpherical();
            return g.Rgspher(Pi / 2 - sph.z(), sph.y()) >= std::floor(sph.x());
        });
        EXPECT_FALSE(got.empty()) << text;
        EXPECT_TRUE(pointset::Same(got, expected)) << text;
    }
}

TEST(Gauss, RandomCoefficientsFollowTheSpectrum)
{
    std::unique_ptr<Gauss> g = MakeGauss("z,8,0.3,3,5");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetDegrees(), 8);
    EXPECT_EQ(g->GetAlm(0, 0), Complex(0, 0)) << "no mean term";
    EXPECT_EQ(g->GetAlm(1, 0), Complex(0, 0)) << "no degree-1 terms";
    EXPECT_EQ(g->GetAlm(1, 1), Complex(0, 0));
    // Adds up the variance from the coefficients. Order 0 counts once. Each higher order counts
    // twice, because only orders from 0 up are stored and each stands for its negative partner as
    // well. Degrees 0 and 1 were just found to be zero and add nothing.
    double v = 0;
    for (int l = 2; l <= 8; ++l) {
        // The coefficient of order 0 has no partner, so it must be real for the series to be real.
        EXPECT_EQ(g->GetAlm(l, 0).im, 0) << l;
        EXPECT_NE(g->GetAlm(l, 0).re, 0) << l;
        v += g->GetAlm(l, 0).modSquared();
        for (int m = 1; m <= l; ++m) {
            EXPECT_NE(g->GetAlm(l, m).im, 0) << l << " " << m;
            v += 2 * g->GetAlm(l, m).modSquared();
        }
    }
    EXPECT_NEAR(g->GetS2lmax(), v / FourPi, 1e-12);
    EXPECT_TRUE(std::isfinite(g->Rgspher(1, 2)));
}

TEST(Gauss, WrongParametersLeaveNoCoefficients)
{
    // The last row: a degree beyond the highest one taken (the series would cost
    // Lmax^2 / 2 terms at every point).
    for (const char* params :
         {"z,4,0.2,1,5", "z,4,0.2,0.5,5", "z,4,0.2,-2,5", "z,4,-0.2,3,5", "z,-1,0.2,3,5", "z,101,0.2,3,5"}) {
        testutil::CaptureStream err(2);
        std::unique_ptr<Gauss> g = MakeGauss(params);
        // Wrong parameters still give a figure: the refusal shows in the message and in the
        // missing coefficients, not in a null pointer.
        ASSERT_TRUE(g) << params;
        EXPECT_EQ(err.Text(), "Gauss::VerticesAndNormals. Wrong parameters of Gauss.\n") << params;
        EXPECT_EQ(g->GetDegrees(), 0) << params;
        for (int l = 0; l <= 4; ++l)
            for (int m = 0; m <= l; ++m) EXPECT_EQ(g->GetAlm(l, m), Complex(0, 0)) << params;
        // R = 1 / sqrt(1 + S2) < 1: only the origin has an integer length below it.
        if (g->GetParam(Gauss::S2) > 0) {
            EXPECT_TRUE(pointset::Same(pointset::Accepted(*g, Box(-3, 3)), Points{{{0, 0, 0}}})) << params;
        }
    }
}

TEST(Gauss, ReadsTheCoefficientFile)
{
    testutil::CaptureStream err(2);
    // The parameters 7 and 0.4 differ from the values in the file, so the checks can tell which of
    // them won. The fourth value 0 would be refused for a random body but does not matter when the
    // coefficients are read.
    std::unique_ptr<Gauss> g = MakeGauss("z,7,0.4,0,9," + dataDir + "lmax2.txt");
    ASSERT_TRUE(g);
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(g->GetFileName(), dataDir + "lmax2.txt");
    EXPECT_EQ(g->GetParam(Gauss::Lmax), 2) << "the file's Lmax replaces the parameter";
    EXPECT_EQ(g->GetParam(Gauss::S2), 0.1) << "and its variance too";
    EXPECT_EQ(g->GetDegrees(), 2);
    // Five lines for Lmax 2, counted from 1 in the file.
    EXPECT_EQ(g->GetAlm(0, 0), Complex(1.5, 0));
    EXPECT_EQ(g->GetAlm(1, 0), Complex(0.2, 0));
    EXPECT_EQ(g->GetAlm(1, 1), Complex(0.1, -0.3));
    EXPECT_EQ(g->GetAlm(2, 0), Complex(0.05, 0));
    EXPECT_EQ(g->GetAlm(2, 1), Complex(0.01, 0.02));
    // The five lines hold the five coefficients above; this one has no line and must keep its
    // zero.
    EXPECT_EQ(g->GetAlm(2, 2), Complex(0, 0));
    // The variance of the series' degrees 0 and 1.
    EXPECT_NEAR(g->GetS2lmax(), (1.5 * 1.5 + 0.2 * 0.2 + 2 * (0.1 * 0.1 + 0.3 * 0.3)) / FourPi, 1e-15);

    testutil::CaptureStream err2(2);
    std::unique_ptr<Gauss> ignored = MakeGauss("z,-3,0.4,0,9," + dataDir + "lmax2.txt");
    ASSERT_TRUE(ignored);
    EXPECT_EQ(ignored->GetDegrees(), 2) << "the Lmax parameter does not matter for a file";
    EXPECT_EQ(err2.Text(), "");
}

// An independent evaluation of the series: each term from P_lm and the
// factorial normalisation.
double SeriesByTerms(const Gauss& g, double theta, double phi)
{
    double s = 0;
    // The degree GetDegrees() itself is not part of the sum: with 9 degrees l runs from 0 to 8.
    for (int l = 0; l < g.GetDegrees(); ++l)
        for (int m = 0; m <= l; ++m) {
            // The first quotient is already a double, so no integer division cuts the ratio of
            // factorials. For l = 1 and m = 1 the factor is sqrt(3 / (4 pi) / 2) = 0.345.
            const double n = std::sqrt((2 * l + 1) / FourPi * Factorial(l - m) / Factorial(l + m));
            const Complex a = g.GetAlm(l, m);
            // The last bracket is the real part of a * exp(i m phi), hence the minus sign before
            // the imaginary part.
            const double term =
                n * Gauss::P_lm(l, m, std::cos(theta)) * (a.re * std::cos(m * phi) - a.im * std::sin(m * phi));
            // Orders above 0 stand for +m and -m together and count twice.
            s += m == 0 ? term : 2 * term;
        }
    // The series gives the logarithm of the radius. The divisor uses the variance parameter, not
    // the variance of the coefficients actually present.
    return std::exp(s) / std::sqrt(1 + g.GetParam(Gauss::S2));
}

TEST(Gauss, SeriesEqualsTheSumOfItsTerms)
{
    std::unique_ptr<Gauss> g = MakeGauss("z,9,0.5,2.5,21");
    ASSERT_TRUE(g);
    // Both poles are included; there phi must not change the result, since only order 0 is left.
    for (double theta : {0.0, 0.4, 1.3, Pi / 2, 2.2, Pi})
        for (double phi : {-3.0, -0.5, 0.0, 1.0, 2.9}) {
            const double expected = SeriesByTerms(*g, theta, phi);
            // The tolerance is scaled by the expected radius and is therefore a relative error.
            EXPECT_NEAR(g->Rgspher(theta, phi), expected, 1e-12 * expected) << theta << " " << phi;
        }
}

// One row: the text for the figure and a predicate that tells, from closed formulas, whether a
// lattice point belongs to the body.
struct FileCase {
    const char* what;
    std::string params;
    std::function<bool(int, int, int)> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.params; }

class GaussFilePoints : public ::testing::TestWithParam<FileCase> {};

TEST_P(GaussFilePoints, WholeSetOverTheBox)
{
    const FileCase& c = GetParam();
    // Reading a valid file must print nothing at all.
    testutil::CaptureStream err(2);
    const Points got = pointset::Accepted("Gauss(" + c.params + ")", Box(-10, 10));
    EXPECT_EQ(err.Text(), "");
    EXPECT_TRUE(pointset::Same(got, pointset::Where(Box(-10, 10), c.expected))) << c.what;
}

// Each product is formed in double, so large coordinates cannot overflow an int.
double Len(int x, int y, int z) { return std::sqrt(double(x) * x + double(y) * y + double(z) * z); }

// The integer length of a lattice point.
int IntLen(int x, int y, int z) { return static_cast<int>(Len(x, y, z)); }

// a_00 = sqrt(4 pi) ln 5.5 alone: R = 5.5 everywhere. With a_10 = 0.8 and
// a_11 = (0.3, -0.2): s = ln 5.5 + sqrt(3 / 4 pi) (0.8 z + sqrt 2 (0.3 x + 0.2 y)) / r.
double EggRadius(double x, double y, double z)
{
    const double r = std::sqrt(x * x + y * y + z * z);
    // The origin has no direction of its own. It takes elevation 0 and azimuth 0, which is the
    // direction of +x, so only the 0.3 term remains.
    if (r == 0) return 5.5 * std::exp(std::sqrt(3 / FourPi) * std::sqrt(2.0) * 0.3);
    // The real and imaginary parts 0.3 and -0.2 become +0.3 x and +0.2 y, because the series
    // subtracts the imaginary part times the sine. Along +z the radius is 5.5 * exp(0.391) = 8.13
    // and along -z it is 3.72. The largest in any direction is 8.74, so the box from -10 to 10
    // holds the whole body.
    return 5.5 * std::exp(std::sqrt(3 / FourPi) * (0.8 * z + std::sqrt(2.0) * (0.3 * x + 0.2 * y)) / r);
}

// The ball shows the effect of rounding the length down: (4, 4, 1) lies at 5.74, outside the
// radius 5.5, yet belongs because its integer length is 5. In the last row the arguments of
// EggRadius turn lattice coordinates into the body's own: own x is -y, own y is -z and own z is
// -x.
const std::vector<FileCase> fileCases = {
    {"only a_00: a ball of radius 5.5", "z,1,0,0,0," + dataDir + "sphere.txt",
     [](int x, int y, int z) { return IntLen(x, y, z) <= 5; }},
    {"degree 1 stretches it along own z and the x-y direction (0.3, 0.2)", "z,1,0,0,0," + dataDir + "egg.txt",
     [](int x, int y, int z) { return EggRadius(x, y, z) >= IntLen(x, y, z); }},
    {"orientation -x: own z along lattice -x", "-x,1,0,0,0," + dataDir + "egg.txt",
     [](int x, int y, int z) { return EggRadius(-y, -z, -x) >= IntLen(x, y, z); }},
};

INSTANTIATE_TEST_SUITE_P(Files, GaussFilePoints, ::testing::ValuesIn(fileCases));

struct BadFile {
    const char* what;
    std::string content;
    std::string message; // after "Gauss::AlmReader. ", before " of file <name>.\n"
};

TEST(Gauss, RefusesWrongCoefficientFiles)
{
    const std::string head = "0 0.1\nx\nx\nx\n";
    const std::vector<BadFile> cases = {
        {"empty file", "", "Unexpected end at line 1"},
        {"one number on line 1", "0\nx\nx\nx\n2\nx\n", "Two numbers expected at line 1"},
        {"file ends in the header", head, "Unexpected end at line 5"},
        {"no Lmax on line 5", head + "two\nx\n", "Wrong Lmax at line 5"},
        {"negative Lmax", head + "-1\nx\n", "Wrong Lmax at line 5"},
        {"huge Lmax", head + "100000\nx\n", "Wrong Lmax at line 5"},
        {"one coefficient line short", head + "2\nx\n1 1 1 0\n2 1 0 0\n2 2 0 0\n3 1 0 0\n",
         "Unexpected end at line 11"},
        {"three numbers on a line", head + "1\nx\n1 1 1 0\n2 1 0\n", "Four numbers expected at line 8"},
        {"degree beyond the array", head + "1\nx\n1 1 1 0\n3 1 0 0\n", "Coefficient index out of range at line 8"},
        {"order beyond the degree", head + "1\nx\n1 2 1 0\n2 1 0 0\n", "Coefficient index out of range at line 7"},
        {"index 0 (the file counts from 1)", head + "1\nx\n0 1 1 0\n2 1 0 0\n",
         "Coefficient index out of range at line 7"},
    };
    testutil::TempDir dir;
    for (const BadFile& c : cases) {
        // The same file name is used for all rows and overwritten each time.
        const std::string file = dir.File("alm.txt");
        ASSERT_TRUE(testutil::WriteFile(file, c.content));
        testutil::CaptureStream err(2);
        std::unique_ptr<Gauss> g = MakeGauss("z,1,0.1,0,0," + file);
        ASSERT_TRUE(g) << c.what;
        // Two messages are expected in this order: the reader says what is wrong and where, then
        // the figure says that it has no coefficients.
        EXPECT_EQ(err.Text(), "Gauss::AlmReader. " + c.message + " of file " + file +
                                  ".\nGauss::VerticesAndNormals. Almreader failed.\n")
            << c.what;
        EXPECT_EQ(g->GetDegrees(), 0) << c.what;
        EXPECT_EQ(g->GetAlm(0, 0), Complex(0, 0)) << c.what;
        // Without coefficients the radius is 1 / sqrt(1.1) = 0.953 everywhere, so only the origin
        // is left.
        EXPECT_TRUE(pointset::Same(pointset::Accepted(*g, Box(-2, 2)), Points{{{0, 0, 0}}})) << c.what;
    }

    testutil::CaptureStream err(2);
    std::unique_ptr<Gauss> g = MakeGauss("z,1,0.1,0,0," + dir.File("none.txt"));
    // A file that cannot be opened has no line to name, so this message has another form than
    // those of the table.
    EXPECT_EQ(err.Text(), "Gauss::AlmReader. Cannot open file " + dir.File("none.txt") +
                              ".\nGauss::VerticesAndNormals. Almreader failed.\n");
}

// Every prefix of a valid file is read without a fault: either the whole
// file was there or the reading is refused and no coefficient is kept.
TEST(Gauss, EveryPrefixOfACoefficientFileIsReadSafely)
{
    // The callback runs once for each prefix and gets the name of the file holding it and its
    // length n, which the checks print to show where a failing cut lies.
    testutil::ForEveryPrefix(testutil::ReadFile(dataDir + "lmax2.txt"), "prefix.txt",
                             [](const std::string& file, size_t n) {
                                 testutil::CaptureStream err(2);
                                 std::unique_ptr<Gauss> g = MakeGauss("z,1,0.1,0,0," + file);
                                 ASSERT_TRUE(g);
                                 const std::string text = err.Text();
                                 // The message decides which outcome applies. A silent reading
                                 // must have the file's Lmax and its first coefficient; a refused
                                 // one must not keep the coefficients read before the cut.
                                 if (text.empty()) {
                                     EXPECT_EQ(g->GetDegrees(), 2) << n;
                                     EXPECT_EQ(g->GetAlm(0, 0).re, 1.5) << n;
                                 } else {
                                     EXPECT_EQ(g->GetDegrees(), 0) << n;
                                     EXPECT_EQ(g->GetAlm(0, 0), Complex(0, 0)) << n;
                                 }
                             });
}

TEST(Gauss, RefusesTooLongFileNameAndTooFewParameters)
{
    std::unique_ptr<Figure> f(Figure::Create("Gauss"));
    ASSERT_TRUE(f);
    testutil::CaptureStream err(2);
    // The name is one character over the limit of 255. Unlike a file with wrong content, this
    // makes parsing itself fail with a null result.
    EXPECT_EQ(f->FromString(("z,1,0,0,0," + std::string(256, 'a') + ")").c_str()), nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // output begins and allows further messages after it.
    EXPECT_EQ(err.Text().rfind("Gauss::ProcessAlphaParam. File name longer than 255 characters.\n", 0), 0u)
        << err.Text();

    std::unique_ptr<Figure> few(Figure::Create("Gauss"));
    testutil::CaptureStream err2(2);
    // After the orientation only three numbers are left; the file name is optional, but the four
    // numbers before it are not.
    EXPECT_EQ(few->FromString("z,1,0,0)"), nullptr);
    EXPECT_NE(err2.Text().find("Figure Gauss needs 4 numeric parameters, 3 given"), std::string::npos) << err2.Text();
}

} // namespace
