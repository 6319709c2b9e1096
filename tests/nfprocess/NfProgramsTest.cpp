// nfvolume and nflines run as processes on near-field files made by the
// library's writer: messages, files written, exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "nfprocess/NearField.h"
#include "tests/nfprocess/NearFieldFixture.h"
#include "tests/util/TestUtil.h"

using testutil::FileExists;
using testutil::MatchesGolden;
using testutil::ProcessResult;
using testutil::ReadFile;
using testutil::SameText;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// A process hands only the low eight bits of its exit code to its parent, so a program that
// returns -1 is seen here as 255.
const int failed = 255; // exit status -1

// A run directory with the near-field file field.bin (seven dipoles; with
// nat0 announced as 6 when inconsistent is set).
struct RunDir {
    TempDir dir;
    // The expectations in this constructor and in Par are the non-fatal kind, since gtest's ASSERT
    // macros return from the function and cannot be used in a constructor. If the write fails, the
    // test still goes on and its later checks fail too.
    explicit RunDir(bool inconsistent = false)
    {
        NearField f = nftest::SmallField();
        // SmallField marks seven cells as occupied, so a stored count of 6 contradicts the cells
        // in the same file. The sanity failure case relies on this, with j1=7 counted against
        // nat0=6.
        if (inconsistent) f.nat0 = 6;
        EXPECT_TRUE(f.Write(dir.File("field.bin").c_str()));
    }
    void Par(const std::string& name, const std::string& text) { EXPECT_TRUE(WriteFile(dir.File(name), text)); }
    // The program runs with the temporary directory as its working directory, so the bare names in
    // arguments and parameter files refer to files in it and the outputs land there too.
    ProcessResult Run(const std::string& program, const std::vector<std::string>& args = {})
    {
        return testutil::RunProcess(std::string(DDA_BIN_DIR) + "/" + program, args, dir.Path());
    }
    bool Has(const std::string& name) const { return FileExists(dir.File(name)); }
};

const std::string volumeHead = ">nfvolume input data from field.bin\n"
                               ">nfvolume Vtk output name out\n";
// This text appears once the data file has been read, so cases that stop earlier must not expect
// it. The 1.330 agrees with the fixture's ambient index of 1.33 and its incident field of unit
// amplitude.
const std::string volumeLoaded = ">nfvolume numeric Version of input file 100\n"
                                 ">nfvolume 8*pi*|<s>| for incident wave =       1.330\n";
// The numbers come from SmallField and must change with it: sumerr2 1.5e-5, aeff 0.3, nat0 7,
// dphys 0.5 and wave 4.0. The last one is derived, 4.0 / 1.33 = 3.0075.
const std::string volumeSummary = ">nfvolume  1.5000e-05 = normalized error |P/alpha-E|^2/|E_inc|^2\n"
                                  ">nfvolume  3.0000e-01 = AEFF (vol. equiv. radius, phys. units)\n"
                                  ">nfvolume           7  = NAT0 (number of physical dipoles in target)\n"
                                  ">nfvolume  5.0000e-01 = d = interdipole separation (phys. units)\n"
                                  ">nfvolume  4.0000e+00 = wavelength in vacuo (phys. units)\n"
                                  ">nfvolume  3.0075e+00 = wavelength in ambient medium (phys. units)\n";

// The second line has no leading '>' here, unlike its nfvolume counterpart, so the two constants
// cannot be built from one pattern by swapping the program name.
const std::string linesLoaded = ">nflines numeric Version of input file 100\n"
                                "nflines 8*pi*|<s>| for incident wave =       1.330\n";

// The limits are the centres of the outermost cells, not their outer faces: with x0 = -1 and dphys
// = 0.5, index 0 gives (-1 + 0) * 0.5 = -0.5 and index 2 gives (-1 + 2) * 0.5 = 0.5.
const std::string rejected = "Warning: requested track extends beyond computational volume\n"
                             "ProcessHelper::OutMinMax. Computational volume (phys. units): x from -0.5 to 0.5, "
                             "y from -0.5 to 0.5, z from -0.5 to 0.5.\n";

} // namespace

TEST(NfVolume, WritesEachOption)
{
    for (int ivtr = 1; ivtr <= 3; ++ivtr) {
        SCOPED_TRACE(ivtr);
        RunDir d;
        d.Par("volume.par", "field.bin   the data\nout\n" + std::to_string(ivtr) + " ivtr\nignored line\n");
        const ProcessResult r = d.Run("nfvolume", {"volume.par"});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(SameText(r.out, ">nfvolume using parameter file = volume.par\n" + volumeHead + volumeLoaded +
                                        volumeSummary + ">nfvolume completed writing VTK file\n"));
        EXPECT_EQ(r.err, "");
        // The same files as the library writes for this option.
        EXPECT_TRUE(MatchesGolden(ReadFile(d.dir.File("out_1.vtr")), "nf/volume" + std::to_string(ivtr) + "_1.vtr"));
        EXPECT_TRUE(d.Has("out.pvd"));
    }
}

// With no argument or with two, the default parameter file is used.
TEST(NfPrograms, DefaultParameterFile)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
        SCOPED_TRACE(args.size());
        RunDir d;
        d.Par("nfvolume.par", "field.bin\nout\n1\n");
        d.Par("nflines.par", "field.bin\n1\n0 0 0 0.5 0 0 3\n");
        // The file "a" names a data file that does not exist. If a program took the first of two
        // arguments as its parameter file, nfvolume would fail here instead of returning 0.
        d.Par("a", "no such.bin\nout\n1\n");
        const ProcessResult v = d.Run("nfvolume", args);
        EXPECT_EQ(v.status, 0) << v.err;
        // Only the first line is compared. If the output held no line end, find would give npos,
        // npos + 1 wraps to 0, and the empty substring would fail the comparison.
        EXPECT_EQ(v.out.substr(0, v.out.find('\n') + 1), ">nfvolume using parameter file = nfvolume.par\n");
        const ProcessResult l = d.Run("nflines", args);
        EXPECT_EQ(l.status, 0) << l.err;
        EXPECT_EQ(l.out.substr(0, l.out.find('\n') + 1), ">nflines using parameter file = nflines.par\n");
        EXPECT_TRUE(d.Has("nflines_001.out"));
    }
}

// --help (or -h) as the only argument prints the usage and reads no file.
TEST(NfPrograms, Help)
{
    for (const char* program : {"nfvolume", "nflines"})
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(program) + " " + flag);
            // No parameter file is written, so a program that carried on after printing its usage
            // would fail to open one and end with 255.
            RunDir d;
            const ProcessResult r = d.Run(program, {flag});
            EXPECT_EQ(r.status, 0);
            // Calling rfind with position 0 can match only at the very start, so this is a prefix
            // test and the rest of the usage text may change freely.
            EXPECT_EQ(r.out.rfind(std::string("Usage: ") + program + " [PARAMETER_FILE]", 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        }
}

// Runs that end with -1, each with its messages on the two streams.
TEST(NfVolume, Failures)
{
    const std::string using_ = ">nfvolume using parameter file = volume.par\n";
    const std::string longName(64, 'n');
    struct Case {
        const char* what;
        std::string par; // empty: no parameter file
        bool inconsistent;
        std::string out, err;
        bool vtk; // VTK files written
    };
    const std::vector<Case> cases = {
        {"no parameter file", "", false, using_ + "Error opening nfvolume parameter file.\n", "", false},
        // A wrong option ends the run before any data are read: the missing
        // data file is never opened.
        {"ivtr 0", "none.bin\nout\n0\n", false,
         using_ +
             ">nfvolume input data from none.bin\n>nfvolume Vtk output name out\nnfvolume wrong ivtr = 0 option.\n",
         "", false},
        {"ivtr 4", "none.bin\nout\n4\n", false,
         using_ +
             ">nfvolume input data from none.bin\n>nfvolume Vtk output name out\nnfvolume wrong ivtr = 4 option.\n",
         "", false},
        {"data file missing", "none.bin\nout\n1\n", false,
         using_ + ">nfvolume input data from none.bin\n>nfvolume Vtk output name out\n",
         "NearField::Read. Cannot open file none.bin.\nError opening binaryFile in nfvolume::Load\n", false},
        {"data file of another format", "volume.par\nout\n1\n", false,
         using_ + ">nfvolume input data from volume.par\n>nfvolume Vtk output name out\n",
         "NearField::Read. File volume.par is not a near-field file.\nError opening binaryFile in nfvolume::Load\n",
         false},
        {"sanity failure", "field.bin\nout\n1\n", true, using_ + volumeHead + volumeLoaded,
         "Sanity failure: inconsistent j1=7 and nat0=6\n", false},
        {"VTK file not creatable", "field.bin\nno/dir/out\n1\n", false,
         using_ + ">nfvolume input data from field.bin\n>nfvolume Vtk output name no/dir/out\n" + volumeLoaded +
             volumeSummary,
         "Problem creating file no/dir/out_1.vtr: No such file or directory.\n\n    *** Error *** VTR_collect_file: "
         "problem creating file no/dir/out.pvd: No such file or directory\nError writing VTK file in "
         "nfvolume::PrepareVTKFile\n",
         false},
        {"data name of 64 characters", longName + "\nout\n1\n", false,
         using_ + "Error in nfvolume parameter file: line 1 holds a name longer than 63 characters.\n", "", false},
        {"output name of 64 characters", "'field.bin'\n'" + longName + "'\n1\n", false,
         using_ + ">nfvolume input data from field.bin\n"
                  "Error in nfvolume parameter file: line 2 holds a name longer than 63 characters.\n",
         "", false},
        {"ivtr not a number", "field.bin\nout\nthree\n", false,
         using_ + volumeHead + "Error in nfvolume parameter file: line 3 holds no integer.\n", "", false},
        {"ivtr line missing", "field.bin\nout\n", false,
         using_ + volumeHead + "Error in nfvolume parameter file: line 3 is missing.\n", "", false},
        {"empty parameter file", "\n", false,
         using_ + ">nfvolume input data from \nError in nfvolume parameter file: line 2 is missing.\n", "", false},
        {"line of 300 characters", std::string(300, ' ') + "field.bin\nout\n1\n", false,
         using_ + "Error in nfvolume parameter file: line 1 is longer than 254 characters.\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunDir d(c.inconsistent);
        // An empty par leaves volume.par absent, which is why the case of an empty parameter file
        // holds a single line end instead of an empty string.
        if (!c.par.empty()) d.Par("volume.par", c.par);
        const ProcessResult r = d.Run("nfvolume", {"volume.par"});
        EXPECT_EQ(r.status, failed);
        EXPECT_TRUE(SameText(r.out, c.out));
        EXPECT_TRUE(SameText(r.err, c.err));
        EXPECT_FALSE(d.Has("out_1.vtr"));
    }
}

TEST(NfVolume, QuotedNamesAndLongParameterFileName)
{
    RunDir d;
    // The quotes let the output name contain a blank. Unquoted, a name ends at the first blank, as
    // the trailing words in the other tests show.
    d.Par("volume.par", "'field.bin' data\n'my out'\n2\n");
    const ProcessResult r = d.Run("nfvolume", {"volume.par"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(">nfvolume Vtk output name my out\n"), std::string::npos);
    EXPECT_TRUE(d.Has("my out_1.vtr"));

    // A name of 63 characters is still taken.
    const std::string name63(63, 'o');
    d.Par("volume.par", "field.bin\n" + name63 + "\n1\n");
    EXPECT_EQ(d.Run("nfvolume", {"volume.par"}).status, 0);
    // The limit of 63 applies to the name as given in the parameter file; the file written is
    // longer once the suffix is added.
    EXPECT_TRUE(d.Has(name63 + "_1.vtr"));

    const std::string longPar(64, 'p');
    // The file exists under the long name, so the failure below can come only from the length of
    // the name, not from a file that cannot be opened. The message stands alone in the output, as
    // the length is checked before the name is echoed.
    d.Par(longPar, "field.bin\nout\n1\n");
    for (const char* program : {"nfvolume", "nflines"}) {
        const ProcessResult l = d.Run(program, {longPar});
        EXPECT_EQ(l.status, failed);
        EXPECT_EQ(l.out, std::string("Error: ") + program + " parameter file name is longer than 63 characters.\n");
    }
}

// Tracks 1 and 3 are accepted, track 2 leaves the volume: the outputs are
// numbered by accepted track. The announced count (2) does not limit the
// lines read, and the last line needs no line end.
TEST(NfLines, TracksAreNumberedByAcceptedTrack)
{
    RunDir d;
    // The second track ends at x = 2, beyond the limit of 0.5. The other three are accepted and
    // become files 001, 002 and 003, the last one from a line that separates its numbers by
    // commas.
    d.Par("lines.par", "field.bin\n2\n"
                       "-0.5 0 0 0.5 0.25 0 5\n"
                       "0 0 0 2 0 0 4\n"
                       "0 0 -0.5 0 0 0.5 3\n"
                       "0,0,0, 0,0,0, 1");
    const ProcessResult r = d.Run("nflines", {"lines.par"});
    // A skipped track is only a warning and leaves the exit status at 0, unlike a track whose
    // output cannot be written.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(SameText(r.out, ">nflines using parameter file = lines.par\n"
                                ">nflines input data from field.bin\n"
                                ">nflines now will calculate 2 lines\n" +
                                    linesLoaded));
    EXPECT_TRUE(SameText(r.err, rejected + "Linia::Debug. Track from (0, 0, 0) to (2, 0, 0) with 4 points.\n"
                                           "This line is skipped.\n"));
    EXPECT_TRUE(MatchesGolden(ReadFile(d.dir.File("nflines_001.out")), "nf/track.out"));
    EXPECT_TRUE(d.Has("nflines_002.out"));
    EXPECT_TRUE(d.Has("nflines_003.out"));
    EXPECT_FALSE(d.Has("nflines_004.out"));
    const std::string last = ReadFile(d.dir.File("nflines_003.out"));
    // The header shows that the line with commas was read in full, and that a track whose two ends
    // coincide is accepted with one point.
    EXPECT_EQ(last.substr(0, last.find('\n')), "# near field along the track from (0, 0, 0) to (0, 0, 0), 1 points");
}

TEST(NfLines, AnnouncedCountAndTrackLines)
{
    struct Case {
        const char* what;
        std::string par;
        int status;
        std::string err;
        int files; // nflines_001.out ... written
    };
    const std::string track = "0 0 0 0.5 0 0 3\n";
    const std::vector<Case> cases = {
        {"count 0 reads no tracks", "field.bin\n0\n" + track + track, 0, "", 0},
        {"negative count reads no tracks", "field.bin\n-3\n" + track, 0, "", 0},
        {"count 2, four tracks", "field.bin\n2\n" + track + track + track + track, 0, "", 4},
        {"count beyond the tracks", "field.bin\n9\n" + track, 0, "", 1},
        {"unreadable track line", "field.bin\n1\nfrom here to there\n" + track, 0,
         "Linia::Scanf. Cannot read a track from the line \"from here to there\".\n" + rejected +
             "Linia::Debug. Track from (0, 0, 0) to (0, 0, 0) with 0 points.\nThis line is skipped.\n",
         1},
        {"track line of 300 characters", "field.bin\n1\n" + std::string(300, ' ') + track + track, 0,
         "Error: track line 3 is longer than 254 characters\nThis line is skipped.\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunDir d;
        d.Par("lines.par", c.par);
        const ProcessResult r = d.Run("nflines", {"lines.par"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(SameText(r.err, c.err));
        // The loop goes one past the largest expected number, 4, so a surplus file is noticed as
        // well as an absent one.
        for (int n = 1; n <= 5; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "nflines_%03d.out", n);
            EXPECT_EQ(d.Has(name), n <= c.files) << name;
        }
    }
}

TEST(NfLines, Failures)
{
    const std::string using_ = ">nflines using parameter file = lines.par\n";
    struct Case {
        const char* what;
        std::string par;
        std::string out, err;
    };
    // The order matters here too: the count is read before the data file is opened, so a bad count
    // gives no loading message, while an absent data file is reported after the announced number
    // of lines.
    const std::vector<Case> cases = {
        {"no parameter file", "", using_ + "Error opening nflines parameter file.\n", ""},
        {"data file missing", "none.bin\n1\n0 0 0 0 0 0 1\n",
         using_ + ">nflines input data from none.bin\n>nflines now will calculate 1 lines\n",
         "NearField::Read. Cannot open file none.bin.\nError opening binaryFile in nflines::Load\n"},
        {"count not a number", "field.bin\nmany\n",
         using_ + ">nflines input data from field.bin\nError in nflines parameter file: line 2 holds no integer.\n",
         ""},
        {"count line missing", "field.bin\n",
         using_ + ">nflines input data from field.bin\nError in nflines parameter file: line 2 is missing.\n", ""},
        {"data name of 64 characters", std::string(64, 'n') + "\n1\n",
         using_ + "Error in nflines parameter file: line 1 holds a name longer than 63 characters.\n", ""},
        {"a directory as the parameter file", "/",
         ">nflines using parameter file = /\nError: nflines parameter file / is a directory.\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunDir d;
        // The value "/" stands for the directory itself: nothing is written for it, and it is
        // passed as the argument in place of lines.par.
        if (!c.par.empty() && c.par != "/") d.Par("lines.par", c.par);
        const ProcessResult r = d.Run("nflines", {c.par == "/" ? "/" : "lines.par"});
        EXPECT_EQ(r.status, failed);
        EXPECT_TRUE(SameText(r.out, c.out));
        EXPECT_TRUE(SameText(r.err, c.err));
        EXPECT_FALSE(d.Has("nflines_001.out"));
    }
}

// A track of more points than the bound is skipped like a track outside the
// volume: 2^31 - 1 points would write 365 GB.
TEST(NfLines, TracksOfMorePointsThanTheBoundAreSkipped)
{
    RunDir d;
    // The second track asks for exactly 1000000 points, the largest number still accepted. It
    // becomes file 001, because the refused track before it uses up no number.
    d.Par("lines.par", "field.bin\n2\n0 0 0 0.5 0 0 2147483647\n0 0 0 0.5 0 0 1000000\n");
    const ProcessResult r = d.Run("nflines", {"lines.par"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Error: track line 3 asks for 2147483647 points; at most 1000000 are written\n"
                     "This line is skipped.\n");
    EXPECT_TRUE(d.Has("nflines_001.out"));
    EXPECT_FALSE(d.Has("nflines_002.out"));
}

// An accepted track whose output cannot be written is reported and makes
// the run fail, after the other tracks were written.
TEST(NfLines, UnwritableOutputFails)
{
    RunDir d;
    d.Par("lines.par", "field.bin\n2\n0 0 0 0.5 0 0 3\n0 0 0 0 0.5 0 3\n");
    // A directory of that name stops the program from creating the file even when the tests run as
    // root, which permission bits would not do. The assertion is fatal because without the
    // directory the run would succeed.
    ASSERT_EQ(::mkdir(d.dir.File("nflines_001.out").c_str(), 0755), 0); // a directory blocks the file
    const ProcessResult r = d.Run("nflines", {"lines.par"});
    EXPECT_EQ(r.status, failed);
    EXPECT_EQ(r.err, "ProcessHelper::WriteLiniaData. Cannot create file nflines_001.out: Is a directory.\n"
                     "Error writing nflines_001.out in nflines::WriteLiniaData\n");
    // The track that could not be written keeps its number, so the next one is still 002. Numbers
    // follow acceptance, not successful writing.
    EXPECT_TRUE(d.Has("nflines_002.out"));
}

// A box that does not fit in the memory the program may have is refused with
// the cells it needs, not an abort: a sparse file of 128^3 zero cells (203 MB
// of cells, read at 97 bytes a cell) under a cap of 150 MB.
TEST(NfVolume, OutOfMemoryIsAMessage)
{
    if (testutil::SanitizedBuild()) GTEST_SKIP() << "a sanitizer's runtime maps more than the cap";
    RunDir d;
    NearField small = nftest::SmallField();
    ASSERT_TRUE(small.Resize(1, 1, 1));
    // The extended part of the file reads as zeros, so no cell is occupied, and a count of 0 keeps
    // the header consistent with that.
    small.nat0 = 0;
    ASSERT_TRUE(small.Write(d.dir.File("one.bin").c_str()));
    // Writing a field of one cell yields a valid header from the library itself; the cell is cut
    // off and only the extents are then replaced.
    std::string header = ReadFile(d.dir.File("one.bin")).substr(0, NearField::headerSize);
    for (int a = 0; a < 3; ++a) {
        const int n = 128; // little-endian extents after the magic and the version
        // The extents start at byte 12 and take four bytes each, lowest first, so 128 is stored as
        // 0x80, 0, 0, 0 at offsets 12, 16 and 20.
        for (int b = 0; b < 4; ++b) header[12 + 4 * a + b] = static_cast<char>((n >> (8 * b)) & 0xff);
    }
    ASSERT_TRUE(WriteFile(d.dir.File("big.bin"), header));
    // Extending the file by truncate gives it the full length its header calls for, 2097152 * 97 =
    // 203423744 bytes of cells, without writing them.
    ASSERT_EQ(::truncate(d.dir.File("big.bin").c_str(),
                         static_cast<off_t>(NearField::headerSize + NearField::cellSize * 128 * 128 * 128)),
              0);
    d.Par("volume.par", "big.bin\nout\n1\n");
    // RunProcess is called directly because RunDir::Run has no parameter for the memory cap. The
    // cap is 150 * 2^20 = 157286400 bytes, less than the cells alone need.
    const ProcessResult r = testutil::RunProcess(std::string(DDA_BIN_DIR) + "/nfvolume", {"volume.par"}, d.dir.Path(),
                                                 std::string(), 150u << 20);
    EXPECT_EQ(r.status, failed);
    EXPECT_NE(r.err.find("NearField::Read. Cannot allocate the 2097152 cells of file big.bin (97 bytes each).\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(d.Has("out_1.vtr"));
}
