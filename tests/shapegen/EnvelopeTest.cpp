// The envelope of bicubic patches: the skin it paints, how its patch file is
// read and refused, the sizes and neighbours of its patches.
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Matc4.h"
#include "General/Vect3.h"
#include "General/Vect4.h"
#include "shapegen/Targets/Envelope.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Box;
using pointset::Point;
using pointset::Points;

const std::string dataDir = std::string(DDA_TEST_DATA) + "/envelope/";

// The envelope of text "Envelope(<thickness>,<file>)" built over limits one
// unit outside box, with the messages of reading and building in err.
struct Built {
    std::unique_ptr<Figure> figure;
    std::string err;
    Envelope& Env() { return static_cast<Envelope&>(*figure); }
};

Built Build(const std::string& thickness, const std::string& file, const Box& box)
{
    Built b;
    testutil::CaptureStream err(2);
    b.figure = pointset::Make("Envelope(" + thickness + "," + file + ")",
                              Vect3<double>(box.lo[0] - 1, box.lo[1] - 1, box.lo[2] - 1),
                              Vect3<double>(box.hi[0] + 1, box.hi[1] + 1, box.hi[2] + 1));
    b.err = err.Text();
    return b;
}

Points Painted(const FigureAbsolute& f)
{
    Points pts;
    for (const DipoleIndexed& d : f.GetDipoles()) pts.insert(Point{{d[0], d[1], d[2]}});
    return pts;
}

// The union of balls of radius r about the centres.
Points Balls(const std::vector<Vect3<double>>& centres, double r, const Box& box)
{
    return pointset::Where(box, [&](int x, int y, int z) {
        for (const Vect3<double>& c : centres)
            if ((Vect3<double>(x, y, z) - c).ModSquared() <= r * r) return true;
        return false;
    });
}

// The flat square patch 0 <= x, y <= 10, z = 0 is sampled at steps of 0.1 in
// u and v, which puts a surface point on every integer (x, y) of the square
// (121 points): balls of radius 0.9 paint just the square. With thickness 1
// they paint the layer z = -1 ... 1 over the square, and in the plane z = 0
// the rims at distance exactly 1: x = -1 and y = -1 wholly (the edges x = 0
// and y = 0 are sampled exactly), x = 11 and y = 11 only where rounding puts
// the far edge, the tenth step of 0.1, on 10 itself rather than just below
// it.
bool FlatSquare(int x, int y) { return 0 <= x && x <= 10 && 0 <= y && y <= 10; }

bool FlatSquareSkin(int x, int y, int z)
{
    const bool nearRim = (x == -1 && 0 <= y && y <= 10) || (y == -1 && 0 <= x && x <= 10);
    return (FlatSquare(x, y) && -1 <= z && z <= 1) || (nearRim && z == 0);
}

bool FarRim(const Point& p)
{
    return p[2] == 0 && ((p[0] == 11 && 0 <= p[1] && p[1] <= 10) || (p[1] == 11 && 0 <= p[0] && p[0] <= 10));
}

TEST(EnvelopeSkin, FlatSquarePatch)
{
    const Box box(Point{{-3, -3, -3}}, Point{{13, 13, 3}});
    for (const char* file : {"flat.txt", "flat0.txt"}) {
        Built thin = Build("0.9", dataDir + file, box);
        ASSERT_TRUE(thin.figure);
        EXPECT_EQ(thin.err, "") << file;
        EXPECT_DOUBLE_EQ(thin.Env().GetPatchSize(0), 10) << file;
        EXPECT_TRUE(pointset::Same(pointset::Accepted(*thin.figure, box),
                                   pointset::Where(box, [](int x, int y, int z) { return FlatSquare(x, y) && !z; })))
            << file;

        Built b = Build("1", dataDir + file, box);
        ASSERT_TRUE(b.figure);
        Points got = pointset::Accepted(*b.figure, box);
        for (auto it = got.begin(); it != got.end();) it = FarRim(*it) ? got.erase(it) : std::next(it);
        EXPECT_TRUE(pointset::Same(got, pointset::Where(box, FlatSquareSkin))) << file;
    }
}

// Only surface points strictly inside the limits get a ball, but a ball is not
// clipped by them.
TEST(EnvelopeSkin, SurfacePointsStrictlyInsideTheLimits)
{
    std::unique_ptr<Figure> f =
        pointset::Make("Envelope(1.2," + dataDir + "flat.txt)", Vect3<double>(0, 0, -1), Vect3<double>(4.5, 20, 1));
    ASSERT_TRUE(f);
    const Box box(Point{{-3, -3, -3}}, Point{{13, 13, 3}});
    std::vector<Vect3<double>> centres;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 10; ++y) centres.push_back(Vect3<double>(x, y, 0));
    EXPECT_TRUE(pointset::Same(Painted(static_cast<FigureAbsolute&>(*f)), Balls(centres, 1.2, box)));
}

// A patch curved by the cubic weights: its nodes lie on x = 10 j / 3,
// y = 10 i / 3 with z = 10 on the last column only, so the surface is
// z = x^3 / 100 and is sampled at integer x and y.
TEST(EnvelopeSkin, CubicPatchFollowsTheBernsteinWeights)
{
    const Box box(Point{{-3, -3, -3}}, Point{{13, 13, 13}});
    Built b = Build("1.2", dataDir + "cubic.txt", box);
    ASSERT_TRUE(b.figure);
    EXPECT_EQ(b.err, "");
    std::vector<Vect3<double>> centres;
    for (int x = 0; x <= 10; ++x)
        for (int y = 0; y <= 10; ++y) centres.push_back(Vect3<double>(x, y, x * x * x / 100.0));
    EXPECT_TRUE(pointset::Same(pointset::Accepted(*b.figure, box), Balls(centres, 1.2, box)));
}

// Numbers count from 1 unless a 0 stands among them.
TEST(EnvelopeFile, ZeroAmongTheNumbersMeansZeroBased)
{
    const Box box(0, 1);
    Built one = Build("1", dataDir + "flat.txt", box);
    Built zero = Build("1", dataDir + "flat0.txt", box);
    ASSERT_TRUE(one.figure && zero.figure);
    ASSERT_EQ(one.Env().GetRects().size(), 1u);
    ASSERT_EQ(zero.Env().GetRects().size(), 1u);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(one.Env().GetRects()[0].GetLA(k), static_cast<int>(k));
        EXPECT_EQ(zero.Env().GetRects()[0].GetLA(k), static_cast<int>(k));
    }
    EXPECT_EQ(one.Env().GetNodes().size(), 16u);
    EXPECT_EQ(one.Env().GetNodes()[5], Vect3<double>(10.0 / 3, 10.0 / 3, 0));
}

TEST(EnvelopePatches, NeighboursShareTheCornersOfAnEdge)
{
    // The first patch's edge 1 (corners 4 and 25, 1-based) is the second's
    // edge 3, run the other way.
    Built two = Build("1", dataDir + "twopatches.txt", Box(-2, 22));
    ASSERT_TRUE(two.figure);
    ASSERT_EQ(two.Env().GetNeigh().size(), 2u);
    EXPECT_EQ(two.Env().GetNeigh()[0], Vect4<int>(-1, 1, -1, -1));
    EXPECT_EQ(two.Env().GetNeigh()[1], Vect4<int>(-1, -1, -1, 0));
    EXPECT_DOUBLE_EQ(two.Env().GetPatchSize(1), 20);

    Built one = Build("1", dataDir + "flat.txt", Box(0, 1));
    ASSERT_TRUE(one.figure);
    ASSERT_EQ(one.Env().GetNeigh().size(), 1u);
    EXPECT_EQ(one.Env().GetNeigh()[0], Vect4<int>(-1, -1, -1, -1));
}

// The size of a patch is the span of all coordinates of its nodes, x, y and z
// taken together.
TEST(EnvelopePatches, SizeIsTheSpanOfAllCoordinates)
{
    testutil::TempDir dir;
    const std::string file = dir.File("e.txt");
    ASSERT_TRUE(testutil::WriteFile(file, "-3 1 2\n0 0 7\n*\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2\n"));
    Built b = Build("1", file, Box(0, 1));
    ASSERT_TRUE(b.figure);
    EXPECT_DOUBLE_EQ(b.Env().GetPatchSize(0), 10);
}

// Files refused in part or whole: the message, the patches left, the result.
struct FileCase {
    const char* what;
    std::string content;
    std::string message; // %s stands for the file name
    size_t patches;
    bool loads;
};

std::string WithName(std::string text, const std::string& name)
{
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

std::string Counting(int from)
{
    std::string s;
    for (int k = 0; k < 16; ++k) s += (k ? " " : "") + std::to_string(from + k);
    return s + "\n";
}

TEST(EnvelopeFile, RefusedLines)
{
    std::string nodes;
    for (int k = 0; k < 16; ++k) nodes += std::to_string(k % 4) + " " + std::to_string(k / 4) + " 0\n";
    const std::string patch = Counting(1);
    std::string nodeTwoShort = nodes;
    nodeTwoShort.replace(nodes.find('\n') + 1, 6, "1 0\n");
    const std::string longLine =
        std::string(Envelope::MaxLineLength, ' ') + patch; // its end would be a patch of its own
    const std::string fullLine = std::string(Envelope::MaxLineLength - patch.size() + 1, ' ') + patch;
    const std::vector<FileCase> rows = {
        {"an empty file", "", "Envelope::Load. File %s holds no patch.\n", 0, false},
        {"nodes only", nodes, "Envelope::Load. File %s holds no patch.\n", 0, false},
        {"no patch after the asterisk", nodes + "*\n\n", "Envelope::Load. File %s holds no patch.\n", 0, false},
        {"blank lines and a second asterisk line are skipped", "\n" + nodes + "  \n*\n\n" + patch + "*\n" + patch, "",
         2, true},
        {"a NUL byte ends what is read of a line",
         std::string("0 0 0\0 1\n", 9) + "1 0 0\n*\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\n", "", 1, true},
        {"lines ending in CR LF", "0 0 0\r\n1 0 0\r\n*\r\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\r\n", "", 1, true},
        {"a patch line of fifteen numbers", nodes + "*\n" + patch + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n",
         "Envelope::Load. Line 19 of file %s does not hold sixteen node numbers.\n", 1, false},
        {"a patch line with a word", nodes + "*\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 x 16\n" + patch,
         "Envelope::Load. Line 18 of file %s does not hold sixteen node numbers.\n", 1, false},
        {"a 1-based number past the nodes", nodes + "*\n" + Counting(2) + patch,
         "Envelope::Load. Patch on line 18 of file %s names node 17, which is not in the list of 16 nodes.\n", 1,
         false},
        {"a 0-based number past the nodes", nodes + "*\n" + Counting(0) + Counting(1),
         "Envelope::Load. Patch on line 19 of file %s names node 16, which is not in the list of 16 nodes.\n", 1,
         false},
        {"a negative number", nodes + "*\n" + patch + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 -15 16\n",
         "Envelope::Load. Patch on line 19 of file %s names node -15, which is not in the list of 16 nodes.\n", 1,
         false},
        {"a number beyond the int range", nodes + "*\n" + patch + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 3e9\n",
         "Envelope::Load. Patch on line 19 of file %s names node 2147483647, which is not in the list of 16 "
         "nodes.\n",
         1, false},
        {"the only patch names a missing node", nodes + "*\n" + Counting(2),
         "Envelope::Load. Patch on line 18 of file %s names node 17, which is not in the list of 16 nodes.\n"
         "Envelope::Load. File %s holds no patch.\n",
         0, false},
        {"a node line of two numbers", nodeTwoShort + "*\n" + patch,
         "Envelope::Load. Line 2 of file %s does not hold three coordinates.\n"
         "Envelope::Load. Patch on line 18 of file %s names node 2, whose line was refused.\n"
         "Envelope::Load. File %s holds no patch.\n",
         0, false},
        {"a refused node keeps its number", nodes + "1 1\n*\n" + patch,
         "Envelope::Load. Line 17 of file %s does not hold three coordinates.\n", 1, false},
        {"a node line with a word", "0 0 zero\n" + nodes + "*\n" + Counting(2),
         "Envelope::Load. Line 1 of file %s does not hold three coordinates.\n", 1, false},
        {"a line longer than the limit", nodes + "*\n" + longLine + patch,
         "Envelope::Load. Line 18 of file %s is longer than 1023 characters.\n", 1, false},
        {"a node line longer than the limit keeps its number", nodes + std::string(2000, '1') + "\n*\n" + patch,
         "Envelope::Load. Line 17 of file %s is longer than 1023 characters.\n", 1, false},
        {"a patch of the largest size", "0 0 0\n1024 0 0\n*\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\n", "", 1, true},
        {"a patch above the largest size", "0 0 0\n0 -1025 0\n*\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\n",
         "Envelope::Load. Patch on line 4 of file %s spans 1025 units, more than 1024.\n"
         "Envelope::Load. File %s holds no patch.\n",
         0, false},
        {"a line of exactly the limit", nodes + "*\n" + fullLine, "", 1, true},
        {"a line of exactly the limit before CR LF", nodes + "*\n" + fullLine.substr(0, fullLine.size() - 1) + "\r\n",
         "", 1, true},
    };
    ASSERT_EQ(fullLine.size(), Envelope::MaxLineLength + 1);
    testutil::TempDir dir;
    const std::string file = dir.File("e.txt");
    for (const FileCase& r : rows) {
        ASSERT_TRUE(testutil::WriteFile(file, r.content));
        Built b = Build("1", file, Box(-1, 4));
        ASSERT_TRUE(b.figure) << r.what;
        EXPECT_EQ(b.err, WithName(r.message, file)) << r.what;
        EXPECT_EQ(b.Env().GetRects().size(), r.patches) << r.what;
        EXPECT_EQ(Painted(b.Env()).empty(), r.patches == 0) << r.what;
        for (const Matc4<int>& rect : b.Env().GetRects())
            for (size_t k = 0; k < 16; ++k) {
                EXPECT_GE(rect.GetLA(k), 0) << r.what;
                EXPECT_LT(rect.GetLA(k), static_cast<int>(b.Env().GetNodes().size())) << r.what;
            }
        testutil::CaptureStream again(2);
        EXPECT_EQ(b.Env().Load(), r.loads) << r.what;
    }
}

// Later nodes keep their numbers when a node line is refused.
TEST(EnvelopeFile, RefusedNodeKeepsTheNumbering)
{
    testutil::TempDir dir;
    const std::string file = dir.File("e.txt");
    ASSERT_TRUE(testutil::WriteFile(file, "0 0 0\n7\n2 0 0\n*\n1 3 1 3 1 3 1 3 1 3 1 3 1 3 1 3\n"));
    Built b = Build("1", file, Box(-1, 3));
    ASSERT_TRUE(b.figure);
    ASSERT_EQ(b.Env().GetNodes().size(), 3u);
    EXPECT_EQ(b.Env().GetNodes()[2], Vect3<double>(2, 0, 0));
    ASSERT_EQ(b.Env().GetRects().size(), 1u);
    EXPECT_EQ(b.Env().GetRects()[0].GetLA(1), 2);
}

// A patch far larger than the limits: the samples within the limits are
// those of sampling the whole patch at the steps 1 / size, though the ones far
// from the limits are stepped over. The second file's patch is of the largest
// size and crosses the limits at one corner.
TEST(EnvelopeSkin, LargePatchKeepsTheSamplesWithinTheLimits)
{
    const Vect3<double> minn(-7, -7, -7), maxx(7, 7, 7);
    const Box box(-9, 9); // the balls reach beyond the limits
    const double radius = 1.2;
    testutil::TempDir dir;
    const struct {
        const char* what;
        double spacing; // between node rows and columns
        double z0;      // lift of the patch's middle
    } rows[] = {
        {"a gently curved patch of size 600 through the limits", 200, 2.5},
        {"a flat patch of the largest size with a corner in the limits", (Envelope::MaxPatchSize - 4) / 3, 0},
    };
    for (const auto& r : rows) {
        std::ostringstream text;
        text.precision(17);
        Vect3<double> node[4][4];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const bool corner = r.z0 == 0;
                const double x = corner ? j * r.spacing - 2.5 : j * r.spacing - 300;
                const double y = corner ? i * r.spacing - 1.5 : i * r.spacing - 300;
                const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? r.z0 : -r.z0 / 4;
                node[i][j] = Vect3<double>(x, y, z);
                text << x << " " << y << " " << z << "\n";
            }
        text << "*\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n";
        const std::string file = dir.File("large.txt");
        ASSERT_TRUE(testutil::WriteFile(file, text.str()));
        std::unique_ptr<Figure> f = pointset::Make("Envelope(1.2," + file + ")", minn, maxx);
        ASSERT_TRUE(f) << r.what;

        // Every sample of the patch, by brute force where that is affordable,
        // else only the corner rows and columns near the first node.
        Matc4<double> m[3];
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = 0; j < 4; ++j)
                for (size_t c = 0; c < 3; ++c) m[c].Data(j, i) = node[i][j][c];
        ASSERT_EQ(static_cast<Envelope&>(*f).GetRects().size(), 1u) << r.what;
        const double size = static_cast<Envelope&>(*f).GetPatchSize(0);
        const double step = 1 / size;
        const double reach = size < 1000 ? size : 40;
        const auto bernstein = [](double t) {
            const double s = 1 - t;
            return Vect4<double>(s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t);
        };
        std::vector<Vect3<double>> centres;
        for (double ku = 0; ku <= reach; ++ku)
            for (double kv = 0; kv <= reach; ++kv) {
                const double u = ku == 0 ? 0 : ku * step, v = kv == 0 ? 0 : kv * step;
                Vect3<double> p;
                for (size_t c = 0; c < 3; ++c) p[c] = bernstein(u).Scalar(m[c] * bernstein(v));
                if (FigureAbsolute::IsPointInsideLimits(p, minn, maxx)) centres.push_back(p);
            }
        ASSERT_FALSE(centres.empty()) << r.what;
        EXPECT_TRUE(pointset::Same(Painted(static_cast<FigureAbsolute&>(*f)), Balls(centres, radius, box))) << r.what;
    }
}

// Without patches there is nothing to build: no edge list is walked and no
// point is painted.
TEST(EnvelopeSkin, WithoutPatchesBuildsNothing)
{
    Built b = Build("1", "no-such-envelope.txt", Box(-2, 2));
    ASSERT_TRUE(b.figure);
    EXPECT_EQ(b.err, "Envelope::Load. Cannot open file no-such-envelope.txt.\n");
    EXPECT_TRUE(b.Env().GetRects().empty());
    EXPECT_TRUE(b.Env().GetNeigh().empty());
    EXPECT_TRUE(pointset::Accepted(*b.figure, Box(-2, 2)).empty());
}

// Every prefix of a valid file is read without harm: the patches left name
// nodes of the list, and a file left without patches paints nothing and says
// so.
TEST(EnvelopeFile, EveryPrefixIsRead)
{
    const std::string content = testutil::ReadFile(dataDir + "twopatches.txt");
    ASSERT_FALSE(content.empty());
    testutil::TempDir dir;
    const std::string file = dir.File("prefix.txt");
    for (size_t n = 0; n <= content.size(); ++n) {
        ASSERT_TRUE(testutil::WriteFile(file, content.substr(0, n)));
        Built b = Build("1", file, Box(-2, 22));
        ASSERT_TRUE(b.figure);
        const Envelope& e = b.Env();
        EXPECT_EQ(e.GetRects().empty(), Painted(e).empty()) << n;
        if (e.GetRects().empty()) {
            EXPECT_NE(b.err, "") << n;
        }
        for (const Matc4<int>& rect : e.GetRects())
            for (size_t k = 0; k < 16; ++k) EXPECT_LT(static_cast<size_t>(rect.GetLA(k)), e.GetNodes().size()) << n;
    }
}

} // namespace
