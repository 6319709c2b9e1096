/*
 * Checks near-field processing from a binary file through to track tables and VTK volumes, and the
 * parsing of the tracks themselves. A field built in memory is written to a temporary file and
 * loaded again, because the helper takes its input from disk; norms and Poynting vectors are then
 * derived, and the exports rely on that step. Diagnostics are captured from descriptor 2 and
 * compared as text, so a reworded message fails a test just as a wrong number does. Large outputs
 * are compared with golden files, while the plane wave is checked against its closed form.
 */
#include "nfprocess/ProcessHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/nfprocess/NearFieldFixture.h"
#include "tests/util/TestUtil.h"

using testutil::CaptureStream;
using testutil::MatchesGolden;
using testutil::ReadFile;
using testutil::TempDir;

namespace {

const double pi = 3.14159265358979323846;

// Loads a field through a file, as the programs do, and prepares it.
struct Loaded {
    // Members are constructed in this order and destroyed in reverse, so the directory object
    // exists before the file is written and outlives the helper.
    TempDir dir;
    ProcessHelper helper;
    explicit Loaded(const NearField& f)
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and so
        // cannot be used in a constructor.
        EXPECT_TRUE(f.Write(dir.File("f.bin").c_str()));
        EXPECT_TRUE(helper.Load(dir.File("f.bin").c_str()));
        helper.PrepareNormsAndPointing();
    }
};

// A plane wave E = (exp(i k z), 0, 0) on a box long in z, with k h = 0.1.
NearField PlaneWave()
{
    NearField f;
    // Five layers give the middle one, k = 2, neighbours on both sides, which the central
    // difference along z needs.
    f.Resize(2, 2, 5);
    f.dphys = 0.1;
    f.wave = 2 * pi;  // k0 = 1
    f.nambient = 1.0; // k = 1, k h = 0.1
    f.aeff = 0.1;
    f.k[2] = 1.0;
    // The amplitude is 2 rather than 1, so |E0|^2 = 4 and a missing division by the incident
    // intensity shows up in the results.
    f.e0[0] = Complex(2, 0);
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const double z = k * f.dphys;
                // A cell holds three consecutive components, so index 3 * cell is the x component;
                // the other two keep what Resize gave them.
                f.e[3 * f.Cell(i, j, k)] = Complex(2 * std::cos(z), 2 * std::sin(z));
            }
    return f;
}

} // namespace

TEST(ProcessHelper, GettersAndSanityCount)
{
    Loaded l(nftest::SmallField());
    const ProcessHelper& h = l.helper;
    // 8 pi |<S>| / c of a plane wave is n |E0|^2.
    EXPECT_NEAR(h.GetSnorm(), 1.33, 1e-12);
    // Stored values come back from the binary file bit for bit and are compared exactly; only the
    // computed norm above needs a tolerance.
    EXPECT_EQ(h.GetSumerr2(), 1.5e-5);
    EXPECT_EQ(h.GetAeff(), 0.3);
    EXPECT_EQ(h.GetNat0(), 7u);
    EXPECT_EQ(h.GetDphys(), 0.5);
    EXPECT_EQ(h.GetWave(), 4.0);
    EXPECT_EQ(h.GetNambient(), 1.33);
    EXPECT_EQ(h.SanityCheck(), 7u);

    NearField f = nftest::SmallField();
    f.nat0 = 6; // the file's count disagrees with its cells
    Loaded l2(f);
    // The count is taken from the cells and stays 7, while GetNat0 repeats the 6 of the file. The
    // disagreement does not make Load fail.
    EXPECT_EQ(l2.helper.SanityCheck(), 7u);
    EXPECT_EQ(l2.helper.GetNat0(), 6u);
}

TEST(ProcessHelper, LoadFailureLeavesNothingToExport)
{
    TempDir dir;
    ProcessHelper h;
    {
        CaptureStream err(2);
        EXPECT_FALSE(h.Load(dir.File("none.bin").c_str()));
        // Preparing after a failed load must do nothing and print nothing: the expected text below
        // has only the messages of Load and PrepareVTKFile.
        h.PrepareNormsAndPointing();
        EXPECT_FALSE(h.PrepareVTKFile(dir.File("v").c_str(), 1));
        // The same one-point track is accepted once a field is loaded, so the refusal here comes
        // from the absent field, not from the track.
        EXPECT_FALSE(h.IsLiniaOk(Linia(0, 0, 0, 0, 0, 0, 1)));
        EXPECT_EQ(err.Text(), "NearField::Read. Cannot open file " + dir.File("none.bin") +
                                  ".\nProcessHelper::PrepareVTKFile. No prepared near field to write.\n");
    }
    EXPECT_EQ(h.SanityCheck(), 0u);
    EXPECT_EQ(h.GetSnorm(), 0.0);
    EXPECT_FALSE(testutil::FileExists(dir.File("v_1.vtr")));
}

// Finite field values whose squares overflow are refused at the start, so
// that no program writes inf or NaN.
TEST(ProcessHelper, FieldsWhoseDerivedValuesOverflowAreRefused)
{
    TempDir dir;
    NearField f = nftest::SmallField();
    // The value itself fits a double, but its square, 1e400, exceeds the largest one, about
    // 1.8e308. Writing the file therefore succeeds and the refusal comes from the derived values.
    f.e[3 * f.Cell(1, 1, 1)] = Complex(1e200, 0);
    ASSERT_TRUE(f.Write(dir.File("f.bin").c_str()));
    ProcessHelper h;
    CaptureStream err(2);
    EXPECT_FALSE(h.LoadFor("nflines", dir.File("f.bin").c_str()));
    EXPECT_EQ(err.Text(), "ProcessHelper::PrepareNormsAndPointing. The near field of " + dir.File("f.bin") +
                              " gives values that are not finite.\n");
    EXPECT_FALSE(h.DerivedFinite());
    ASSERT_TRUE(nftest::SmallField().Write(dir.File("g.bin").c_str()));
    ProcessHelper g;
    EXPECT_TRUE(g.LoadFor("nflines", dir.File("g.bin").c_str()));
    EXPECT_TRUE(g.DerivedFinite());
}

// The Poynting vector of a plane wave points along k, with the magnitude
// of the incident wave; central differences of exp(i k z) over the spacing h
// give it reduced by sin(k h)/(k h) inside the box.
TEST(ProcessHelper, PoyntingVectorOfAPlaneWave)
{
    Loaded l(PlaneWave());
    const ProcessHelper& h = l.helper;
    EXPECT_NEAR(h.GetSnorm(), 4.0, 1e-12); // n |E0|^2
    TempDir dir;
    const std::string out = dir.File("track.out");
    // With h = 0.1, z = 0.2 is layer 2, and the two ends are the cells (0, 0, 2) and (1, 1, 2).
    // The difference over layers 1 and 3 is (exp(0.3i) - exp(0.1i)) / 0.2 = i exp(0.2i)
    // sin(0.1)/0.1.
    ASSERT_TRUE(h.WriteLiniaData(out.c_str(), Linia(0, 0, 0.2, 0.1, 0.1, 0.2, 2)));
    // Both points sit on cells of the middle layer: E2 = 1, S = (0, 0, sin(0.1)/0.1).
    const std::string text = ReadFile(out);
    // Skips the header and the column line, so that parsing starts at the first data row.
    const size_t first = text.find('\n', text.find('\n') + 1) + 1;
    double v[13];
    ASSERT_EQ(std::sscanf(text.c_str() + first, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1],
                          &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12]),
              13);
    EXPECT_NEAR(v[3], 1.0, 1e-5);
    // The field columns keep their absolute size, 2 cos(0.2) = 1.960, whereas E2 is divided by
    // |E0|^2 = 4 and S by the incident magnitude.
    EXPECT_NEAR(v[4], 2 * std::cos(0.2), 1e-5);
    EXPECT_NEAR(v[5], 2 * std::sin(0.2), 1e-5);
    EXPECT_NEAR(v[10], 0.0, 1e-12);
    EXPECT_NEAR(v[11], 0.0, 1e-12);
    EXPECT_NEAR(v[12], std::sin(0.1) / 0.1, 1e-5);
}

TEST(ProcessHelper, TracksInsideTheVolume)
{
    Loaded l(nftest::SmallField()); // cell centres from -0.5 to 0.5 on every axis
    const ProcessHelper& h = l.helper;
    // The bounds are inclusive: a track may end exactly on the outermost cell centres at 0.5, but
    // 0.51 is refused. A NaN compares false with everything, so its row catches a check that only
    // looks for coordinates outside the range.
    const struct {
        const char* what;
        Linia track;
        bool ok;
    } rows[] = {
        {"diagonal corner to corner", Linia(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5, 11), true},
        {"a single point", Linia(0, 0, 0, 0, 0, 0, 1), true},
        {"no points", Linia(0, 0, 0, 0.1, 0, 0, 0), false},
        {"negative count", Linia(0, 0, 0, 0.1, 0, 0, -3), false},
        {"second end beyond x", Linia(0, 0, 0, 0.51, 0, 0, 5), false},
        {"first end below z", Linia(0, 0, -0.6, 0, 0, 0, 5), false},
        {"not a number", Linia(std::nan(""), 0, 0, 0, 0, 0, 5), false},
    };
    for (const auto& r : rows) EXPECT_EQ(h.IsLiniaOk(r.track), r.ok) << r.what;

    CaptureStream err(2);
    h.OutMinMax();
    // Index 4 is the row ending at x = 0.51, and the expected text spells out its numbers; a row
    // inserted before it would break this check.
    rows[4].track.Debug();
    EXPECT_EQ(err.Text(), "ProcessHelper::OutMinMax. Computational volume (phys. units): x from -0.5 to 0.5, "
                          "y from -0.5 to 0.5, z from -0.5 to 0.5.\n"
                          "Linia::Debug. Track from (0, 0, 0) to (0.51, 0, 0) with 5 points.\n");
}

TEST(ProcessHelper, TrackTableMatchesGolden)
{
    Loaded l(nftest::SmallField());
    TempDir dir;
    const std::string out = dir.File("t.out");
    // The x step is 0.25 on cells 0.5 apart, so points fall alternately on a centre and halfway
    // between two. The golden table thus also fixes which cell a halfway point takes.
    ASSERT_TRUE(l.helper.WriteLiniaData(out.c_str(), Linia(-0.5, 0, 0, 0.5, 0.25, 0, 5)));
    EXPECT_TRUE(MatchesGolden(ReadFile(out), "nf/track.out"));

    CaptureStream err(2);
    EXPECT_FALSE(l.helper.WriteLiniaData(dir.File("no/t.out").c_str(), Linia(0, 0, 0, 0, 0, 0, 1)));
    EXPECT_FALSE(l.helper.WriteLiniaData(out.c_str(), Linia(0, 0, 0, 9, 0, 0, 2)));
    EXPECT_EQ(err.Text(), "ProcessHelper::WriteLiniaData. Cannot create file " + dir.File("no/t.out") +
                              ": No such file or directory" +
                              ".\nProcessHelper::WriteLiniaData. No prepared near field or no usable track for " + out +
                              ".\n");
}

TEST(ProcessHelper, TrackThroughAVolumeBeyondTheDoubles)
{
    // d = 1e300 with the box starting at x = 1e10 d: the x coordinates of
    // the cell centres overflow, so a track along the volume's x bound has
    // points that are not numbers. They take the first cell along x.
    NearField f = nftest::SmallField();
    f.dphys = 1e300;
    f.x0[0] = 1e10;
    Loaded l(f);
    const double inf = HUGE_VAL;
    // Both x ends are infinite, as is the volume's x bound, so the inclusive check passes.
    // Interpolating between them involves inf - inf, which is NaN.
    const Linia track(inf, -1e300, -1e300, inf, 1e300, -1e300, 3);
    ASSERT_TRUE(l.helper.IsLiniaOk(track));
    TempDir dir;
    const std::string out = dir.File("t.out");
    ASSERT_TRUE(l.helper.WriteLiniaData(out.c_str(), track));
    const std::string table = ReadFile(out);
    // Header, column line, three rows; the first row is cell (0, 0, 0), where
    // |E|^2 / |E_inc|^2 is 1.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5) << table;
    const size_t row = table.find('\n', table.find('\n') + 1) + 1;
    double x = 0, y = 0, z = 0, e2 = 0;
    ASSERT_EQ(std::sscanf(table.c_str() + row, "%lf %lf %lf %lf", &x, &y, &z, &e2), 4) << table;
    EXPECT_TRUE(std::isnan(x));
    EXPECT_EQ(y, -1e300);
    EXPECT_EQ(e2, 1.0);
}

TEST(ProcessHelper, VtkFilesMatchGoldenAndVtkReadsThem)
{
    Loaded l(nftest::SmallField());
    TempDir dir;
    for (int ivtr = 1; ivtr <= 3; ++ivtr) {
        SCOPED_TRACE(ivtr);
        const std::string name = dir.File("v" + std::to_string(ivtr));
        ASSERT_TRUE(l.helper.PrepareVTKFile(name.c_str(), ivtr));
        EXPECT_TRUE(MatchesGolden(ReadFile(name + "_1.vtr"), "nf/volume" + std::to_string(ivtr) + "_1.vtr"));
        EXPECT_TRUE(testutil::FileExists(name + ".pvd"));
    }
    const testutil::ProcessResult r = testutil::ReadVtk({dir.File("v1.pvd"), dir.File("v3_1.vtr")});
    // GTEST_SKIP returns from the test, so everything below runs only where VTK for Python is
    // installed; the golden comparisons above run everywhere.
    if (testutil::VtkReaderMissing(r)) GTEST_SKIP() << "VTK for Python is not installed";
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("dataset 0 0 v1_1.vtr ok\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("extent 1 3 1 3 1 3\ncoords X 3 -0.5 0 0.5\n"), std::string::npos) << r.out;
    // The centre cell's |E|^2 is 1.5^2 + 0.01^2 + 0.01^2 relative to |E0|^2 = 1.
    EXPECT_NE(r.out.find("array E2 1 27 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 2.2502 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("array S 3 27 "), std::string::npos) << r.out;

    CaptureStream err(2);
    EXPECT_FALSE(l.helper.PrepareVTKFile(dir.File("v0").c_str(), 0));
    EXPECT_FALSE(l.helper.PrepareVTKFile(dir.File("no/v").c_str(), 1));
    const std::string text = err.Text();
    // Only the first line is compared whole; the message about the uncreatable file is searched
    // for in the rest, whatever else is printed around it.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "ProcessHelper::PrepareVTKFile. Unknown option ivtr = 0.\n");
    EXPECT_NE(text.find("Problem creating file " + dir.File("no/v") + "_1.vtr: No such file or directory.\n"),
              std::string::npos);
}

TEST(Linia, ScanfReadsATrackLine)
{
    // Commas, blanks and tabs all separate numbers, and text after the seventh is ignored. The
    // count must be a whole number that fits an int, so 7.5 and 99999999999 are refused, and a
    // refused line leaves zeros throughout.
    const struct {
        const char* line;
        double data[6];
        int nab;
        bool reported;
    } rows[] = {
        {"0 0 -1 0 0 1 21\n", {0, 0, -1, 0, 0, 1}, 21, false},
        {"  1.5e-1,2,3\t4 5 6 7 trailing words\r\n", {0.15, 2, 3, 4, 5, 6}, 7, false},
        {"1 2 3 4 5 6 8", {1, 2, 3, 4, 5, 6}, 8, false},
        {"1 2 3 4 5 6\n", {0, 0, 0, 0, 0, 0}, 0, true},
        {"1 2 3 4 5 6 7.5\n", {0, 0, 0, 0, 0, 0}, 0, true},
        {"1 2 x 4 5 6 7\n", {0, 0, 0, 0, 0, 0}, 0, true},
        {"\n", {0, 0, 0, 0, 0, 0}, 0, true},
        {"1 2 3 4 5 6 99999999999\n", {0, 0, 0, 0, 0, 0}, 0, true},
        {"nan 2 3 4 5 6 7\n", {0, 0, 0, 0, 0, 0}, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s", r.line);
        // Starting from nines shows that a refused line resets the track instead of leaving its
        // earlier values.
        Linia t(9, 9, 9, 9, 9, 9, 9);
        CaptureStream err(2);
        t.Scanf(buf);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(t.GetData(i), r.data[i]) << i;
        EXPECT_EQ(t.GetNab(), r.nab);
        EXPECT_STREQ(buf, r.line); // the caller's line stays whole
        std::string shown(r.line);
        // The message quotes the line without its line end; for a bare newline the quotes are
        // empty.
        shown = shown.substr(0, shown.find_first_of("\r\n"));
        EXPECT_EQ(err.Text(), r.reported ? "Linia::Scanf. Cannot read a track from the line \"" + shown + "\".\n" : "");
    }
    Linia t(0, 1, 2, 10, 21, 32, 3);
    double p[3];
    // Halfway between the ends: (0 + 10) / 2 = 5, (1 + 21) / 2 = 11, (2 + 32) / 2 = 17. These are
    // exact in binary, so no tolerance is needed.
    t.ParametricPoint(0.5, p);
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 11);
    EXPECT_EQ(p[2], 17);
    // An index outside 0 to 5 gives zero instead of reading beyond the six coordinates.
    EXPECT_EQ(t.GetData(6), 0.0);
    EXPECT_EQ(t.GetData(-1), 0.0);
}
