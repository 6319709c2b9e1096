/*
 * Checks the grid-file writer end to end by producing real files in scratch directories and
 * comparing them with literal text, golden files or the report of VTK's own reader. SmallGrid
 * supplies the data, and two helpers wrap the required order of opening, mesh, arrays and closing.
 * One Vtr carries its file count from file to file until CollectFile ends the series, so the order
 * of calls within a test decides the expected names. Diagnostics are caught on descriptor 2 with a
 * CaptureStream placed around the calls that should report.
 */
#include "vtrwriter/Vtr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/util/TestUtil.h"

using testutil::CaptureStream;
using testutil::FileExists;
using testutil::MatchesGolden;
using testutil::ReadFile;
using testutil::SameText;
using testutil::TempDir;

namespace {

// A 2 x 3 x 2 grid with coordinates that show which axis they belong to and
// point values that show their (i, j, k).
struct SmallGrid {
    std::vector<double> x{-0.5, 0.5};
    std::vector<double> y{0, 1, 2};
    std::vector<double> z{-3, 3};
    Array3F<double> s, vx, vy, vz;

    SmallGrid()
    {
        s.Dimension(2, 3, 2);
        vx.Dimension(2, 3, 2);
        vy.Dimension(2, 3, 2);
        vz.Dimension(2, 3, 2);
        for (unsigned k = 0; k < 2; ++k)
            for (unsigned j = 0; j < 3; ++j)
                for (unsigned i = 0; i < 2; ++i) {
                    // Each index has its own decimal digit, so point (1, 2, 1) holds 121 and a
                    // swapped axis or loop order shows in the output.
                    s.Value(i, j, k) = 100 * i + 10 * j + k;
                    vx.Value(i, j, k) = i;
                    vy.Value(i, j, k) = j;
                    // The half steps put a fraction, 0.5 at k = 1, among otherwise integral
                    // values.
                    vz.Value(i, j, k) = 0.5 * k;
                }
    }
    // Call this after OpenFile and before the arrays: the mesh opens the elements that hold them
    // and that CloseFile later closes.
    void Mesh(Vtr& w) { w.WriteMesh3d(x.data(), y.data(), z.data(), 2, 3, 2); }
};

// Opens, writes the grid head and one scalar, closes.
void WriteScalarFile(Vtr& w, const std::string& prefix, SmallGrid& g)
{
    // With -1 for rank, process count and restart, the name is the prefix plus the writer's own
    // running number, as in run_1.vtr.
    w.OpenFile(prefix, -1, -1, -1);
    g.Mesh(w);
    w.WriteScalar3d("Composition", g.s);
    w.CloseFile();
}

// Writes a bare document (head and tail only) into the next file of a series.
void WriteEmptyFile(Vtr& w, const std::string& prefix, int rank, int procs, int restart)
{
    w.OpenFile(prefix, rank, procs, restart);
    double c = 0;
    // Even a bare file needs a mesh, because CloseFile ends the elements that the mesh call
    // begins. One point serves for all three axes.
    w.WriteMesh3d(&c, &c, &c, 1, 1, 1);
    w.CloseFile();
}

// n counts blanks, not levels; the writer uses three blanks a level.
std::string Indented(unsigned n, const std::string& line) { return std::string(n, ' ') + line + "\n"; }

} // namespace

// The layout of a grid file with one scalar array, spelled out line by line.
TEST(Vtr, ScalarFileHasTheDocumentedLayout)
{
    TempDir dir;
    Vtr w;
    // A 2 x 1 x 1 grid keeps the expected text short while still telling an axis of several points
    // from axes with one.
    std::vector<double> x{0, 1}, y{2}, z{-1};
    Array3F<double> a;
    a.Dimension(2, 1, 1);
    a.Value(0, 0, 0) = 2;
    a.Value(1, 0, 0) = 0.25;
    w.OpenFile(dir.File("one"), -1, -1, -1);
    w.WriteMesh3d(x.data(), y.data(), z.data(), 2, 1, 1);
    w.WriteScalar3d("Composition", a);
    w.CloseFile();
    // The answer is meaningful only after CloseFile, since OpenFile sets it to false until the
    // document is finished.
    EXPECT_TRUE(w.IsLastFileWhole());

    // Array elements sit four levels deep, hence 12 blanks, and their values one level further in
    // at 15.
    const auto array = [](const std::string& name) {
        return Indented(12,
                        "<DataArray type=\"Float32\" Name=\"" + name + "\" NumberOfComponents=\"1\" format=\"ascii\">");
    };
    // Extents count from 1 and include both ends: two points in x give "1 2", and the single
    // points in y and z give "1 1".
    const std::string expected =
        "<?xml version=\"1.0\"?>\n"
        "<VTKFile type=\"RectilinearGrid\" version=\"0.1\" format=\"ascii\">\n" +
        Indented(3, "<RectilinearGrid WholeExtent=\"1 2 1 1 1 1\">") + Indented(6, "<Piece Extent=\"1 2 1 1 1 1\">") +
        Indented(9, "<Coordinates>") + array("X_COORDINATES") + Indented(15, "0.000000") + Indented(15, "1.000000") +
        Indented(12, "</DataArray>") + array("Y_COORDINATES") + Indented(15, "2.000000") +
        Indented(12, "</DataArray>") + array("Z_COORDINATES") + Indented(15, "-1.000000") +
        Indented(12, "</DataArray>") + Indented(9, "</Coordinates>") + Indented(9, "<PointData>") +
        array("Composition") + Indented(15, "2.000000") + Indented(15, "0.250000") + Indented(12, "</DataArray>") +
        Indented(9, "</PointData>") + Indented(6, "</Piece>") + Indented(3, "</RectilinearGrid>") + "</VTKFile>\n";
    EXPECT_TRUE(SameText(ReadFile(dir.File("one_1.vtr")), expected));
}

// Golden files for a scalar over three axes (x fastest, then y, then z) and
// for a vector with its three component arrays.
TEST(Vtr, ScalarAndVectorFilesMatchGolden)
{
    TempDir dir;
    SmallGrid g;
    Vtr w;
    WriteScalarFile(w, dir.File("scalar"), g);
    EXPECT_TRUE(MatchesGolden(ReadFile(dir.File("scalar_1.vtr")), "vtr/scalar_1.vtr"));

    // A second writer has its own count, so this file is number 1 as well.
    Vtr v;
    v.OpenFile(dir.File("vector"), -1, -1, -1);
    g.Mesh(v);
    // The three sizes repeat those of the mesh; other sizes would bring a warning.
    v.WriteVector3d("Field", g.vx, g.vy, g.vz, 2, 3, 2);
    v.CloseFile();
    EXPECT_TRUE(v.IsLastFileWhole());
    EXPECT_TRUE(MatchesGolden(ReadFile(dir.File("vector_1.vtr")), "vtr/vector_1.vtr"));
}

// Three files and their collection; the next file begins a new series.
TEST(Vtr, SeriesAndCollection)
{
    TempDir dir;
    const std::string prefix = dir.File("run");
    SmallGrid g;
    Vtr w;
    for (int n = 0; n < 3; ++n) WriteScalarFile(w, prefix, g);
    // The collection is built from the count of files opened, here 3, and the count then returns
    // to 0.
    w.CollectFile();
    EXPECT_TRUE(w.IsCollectionWhole());
    for (const char* f : {"run_1.vtr", "run_2.vtr", "run_3.vtr"}) EXPECT_TRUE(FileExists(dir.File(f))) << f;
    EXPECT_FALSE(FileExists(dir.File("run_4.vtr")));
    // Time steps count from 0 and file numbers from 1, so step 0 refers to run_1.vtr.
    EXPECT_TRUE(SameText(ReadFile(dir.File("run.pvd")),
                         "<?xml version=\"1.0\"?>\n"
                         "<VTKFile type=\"Collection\" version=\"0.1\" format=\"ascii\">\n"
                         "   <Collection>\n"
                         "      <DataSet timestep=\"0\" part=\"0\" file=\"run_1.vtr\"/>\n"
                         "      <DataSet timestep=\"1\" part=\"0\" file=\"run_2.vtr\"/>\n"
                         "      <DataSet timestep=\"2\" part=\"0\" file=\"run_3.vtr\"/>\n"
                         "   </Collection>\n"
                         "</VTKFile>\n"));

    ::unlink(dir.File("run_1.vtr").c_str());
    // The first file was deleted just before, so finding run_1.vtr again proves that the count was
    // reset. Without the reset this call would create run_4.vtr.
    WriteScalarFile(w, prefix, g);
    EXPECT_TRUE(FileExists(dir.File("run_1.vtr")));
    EXPECT_FALSE(FileExists(dir.File("run_4.vtr")));
}

// Collections name the grid files relative to themselves, whichever
// separator the prefix uses, and list every part and every step.
TEST(Vtr, CollectionEntries)
{
    struct Case {
        const char* what;
        std::string sub; // prefix relative to the temporary directory
        // A value of -1 means not given. Rank and process count take effect only as a pair.
        int rank, procs, restart;
        int files;       // files written before CollectFile
        std::string pvd; // collection file, relative
        std::vector<std::string> entries;
    };
    // On a POSIX system the backslash is an ordinary character, so the first case creates files
    // literally named with it in the top directory, yet the entries must still drop that part. In
    // the restart case one written file yields five entries, because the count starts at 4. In the
    // parallel case rank 0 lists the files of rank 1, which this test never writes.
    const std::vector<Case> cases = {
        {"backslash directory part",
         "sub\\run",
         -1,
         -1,
         -1,
         1,
         "sub\\run.pvd",
         {"<DataSet timestep=\"0\" part=\"0\" file=\"run_1.vtr\"/>"}},
        {"slash directory part",
         "sub/run",
         -1,
         -1,
         -1,
         2,
         "sub/run.pvd",
         {"<DataSet timestep=\"0\" part=\"0\" file=\"run_1.vtr\"/>",
          "<DataSet timestep=\"1\" part=\"0\" file=\"run_2.vtr\"/>"}},
        {"restart at 4 lists the earlier run too",
         "re",
         -1,
         -1,
         4,
         1,
         "re.pvd",
         {"<DataSet timestep=\"0\" part=\"0\" file=\"re_1.vtr\"/>",
          "<DataSet timestep=\"1\" part=\"0\" file=\"re_2.vtr\"/>",
          "<DataSet timestep=\"2\" part=\"0\" file=\"re_3.vtr\"/>",
          "<DataSet timestep=\"3\" part=\"0\" file=\"re_4.vtr\"/>",
          "<DataSet timestep=\"4\" part=\"0\" file=\"re_5.vtr\"/>"}},
        {"rank 0 of 2: parts outer, steps inner",
         "par",
         0,
         2,
         -1,
         2,
         "par.pvd",
         {"<DataSet timestep=\"0\" part=\"0\" file=\"par_0_1.vtr\"/>",
          "<DataSet timestep=\"1\" part=\"0\" file=\"par_0_2.vtr\"/>",
          "<DataSet timestep=\"0\" part=\"1\" file=\"par_1_1.vtr\"/>",
          "<DataSet timestep=\"1\" part=\"1\" file=\"par_1_2.vtr\"/>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The writer does not create directories, so the one needed by the slash case is made
        // beforehand, in each case's fresh folder.
        ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
        Vtr w;
        // The restart number goes to every call and would be applied every time, so the case that
        // uses one writes a single file; a second would be re_5.vtr again.
        for (int n = 0; n < c.files; ++n) WriteEmptyFile(w, dir.File(c.sub), c.rank, c.procs, c.restart);
        w.CollectFile();
        std::string expected = "<?xml version=\"1.0\"?>\n"
                               "<VTKFile type=\"Collection\" version=\"0.1\" format=\"ascii\">\n"
                               "   <Collection>\n";
        for (const std::string& e : c.entries) expected += Indented(6, e);
        expected += "   </Collection>\n</VTKFile>\n";
        EXPECT_TRUE(SameText(ReadFile(dir.File(c.pvd)), expected));
    }
}

// The restart number replaces the count before it is raised: 4 gives file 5, -1 then continues
// with 6, and 1 goes back to file 2.
TEST(Vtr, RestartRenumbersOnlyTheFirstFileOfASeries)
{
    TempDir dir;
    Vtr w;
    WriteEmptyFile(w, dir.File("re"), -1, -1, 4);
    EXPECT_TRUE(FileExists(dir.File("re_5.vtr")));
    EXPECT_FALSE(FileExists(dir.File("re_1.vtr")));
    // A restart number is taken again after each CloseFile: callers pass -1.
    WriteEmptyFile(w, dir.File("re"), -1, -1, -1);
    EXPECT_TRUE(FileExists(dir.File("re_6.vtr")));
    WriteEmptyFile(w, dir.File("re"), -1, -1, 1);
    EXPECT_TRUE(FileExists(dir.File("re_2.vtr")));
}

// A writer of rank 2 among 4 names its files by rank, writes no collection,
// and still starts a new series.
TEST(Vtr, OtherRanksWriteNoCollection)
{
    TempDir dir;
    Vtr w;
    WriteEmptyFile(w, dir.File("par"), 2, 4, -1);
    EXPECT_TRUE(FileExists(dir.File("par_2_1.vtr")));
    w.CollectFile();
    // Having nothing to write counts as success on the other ranks, which is why the missing .pvd
    // file does not make this false.
    EXPECT_TRUE(w.IsCollectionWhole());
    EXPECT_FALSE(FileExists(dir.File("par.pvd")));
    // CollectFile also put the rank back to 0 and the process count to 1, so this name has no rank
    // in it and the next collection is written.
    WriteEmptyFile(w, dir.File("par"), -1, -1, -1);
    EXPECT_TRUE(FileExists(dir.File("par_1.vtr")));
    w.CollectFile();
    EXPECT_TRUE(FileExists(dir.File("par.pvd")));
}

// The indenting writer: opening tags deepen, closing tags return, "<?" and
// self-closing lines keep the level; value lines get their line end; a
// level deeper than the initial blank buffer still indents right.
TEST(Vtr, IndentationFollowsTheLines)
{
    TempDir dir;
    Vtr w;
    // The handle is driven directly, without OpenFile, so the file holds just the lines given
    // here.
    Vtr::VtrFileHandle& fd = w.FileHandle();
    ASSERT_TRUE(fd.OpenHandle(dir.File("tabs.xml").c_str(), "w"));
    fd.Fprintf("<?x?>\n");
    fd.Fprintf("<a>\n");
    fd.Fprintf("<b/>\n");
    // The trailing "\r\n" must be skipped to see that the tag closes itself; otherwise the next
    // line would be one level too deep.
    fd.Fprintf("<c n=\"%d\"/>\r\n", 7);
    // A value line brings no line end of its own; Fprintf adds it.
    fd.Fprintf("%d %s", 5, "five");
    const int depth = 13; // 39 blanks, beyond the first 32
    for (int n = 0; n < depth; ++n) fd.Fprintf("<d>\n");
    fd.Fprintf("%lf", 1.5);
    for (int n = 0; n < depth; ++n) fd.Fprintf("</d>\n");
    fd.Fprintf("</a>\n");
    fd.Fprintf("</z>\n"); // an unbalanced close stays at 0
    // The level is unsigned, so an unbalanced close must stop at 0 rather than wrap round. This
    // tag starting in the first column shows that it did.
    fd.Fprintf("<e>\n");
    fd.CloseHandle();
    // Asked after closing, because a failure can appear as late as the close itself.
    EXPECT_TRUE(fd.IsWhole());

    std::string expected = "<?x?>\n<a>\n   <b/>\n   <c n=\"7\"/>\r\n   5 five\n";
    for (int n = 0; n < depth; ++n) expected += Indented(3 + 3 * n, "<d>");
    // One level from the outer element and 13 from the loop make 14 levels, so the value stands
    // behind 42 blanks.
    expected += Indented(3 + 3 * depth, "1.500000");
    for (int n = depth - 1; n >= 0; --n) expected += Indented(3 + 3 * n, "</d>");
    expected += "</a>\n</z>\n<e>\n";
    EXPECT_TRUE(SameText(ReadFile(dir.File("tabs.xml")), expected));
}

TEST(Vtr, PrepareFormat)
{
    // The constructor sets outFormat to "%lf", which the rows for double expect.
    Vtr w;
    Array3F<double> ad;
    Array3F<int> ai;
    Array3F<short> as;
    // The pointers may be null because the argument only selects the overload and is never read.
    double* pd = nullptr;
    int* pi = nullptr;
    short* ps = nullptr;
    // The rows share one buffer. Each call starts by emptying it, so the last row expects an empty
    // string and not the remains of the row before.
    char f[Vtr::formatSize];
    const struct {
        const char* what;
        std::function<void()> call;
        const char* expected;
    } rows[] = {
        {"double array, 1", [&] { w.PrepareFormat(ad, f, 1); }, "%lf"},
        {"double array, 3", [&] { w.PrepareFormat(ad, f, 3); }, "%lf %lf %lf"},
        {"int array, 1", [&] { w.PrepareFormat(ai, f, 1); }, "%d"},
        {"short array, 2", [&] { w.PrepareFormat(as, f, 2); }, "%d %d"},
        {"double pointer, 1", [&] { w.PrepareFormat(pd, f, 1); }, "%lf"},
        {"int pointer, 3", [&] { w.PrepareFormat(pi, f, 3); }, "%d %d %d"},
        {"short pointer, 1", [&] { w.PrepareFormat(ps, f, 1); }, "%d"},
        {"none", [&] { w.PrepareFormat(pd, f, 0); }, ""},
    };
    for (const auto& r : rows) {
        r.call();
        EXPECT_STREQ(f, r.expected) << r.what;
    }
    // A format longer than the buffer ends at the last conversion that fits.
    w.PrepareFormat(pd, f, 1000);
    const std::string cut(f);
    // The length has to stay below the buffer size to leave room for the closing null.
    EXPECT_LT(cut.size(), static_cast<size_t>(Vtr::formatSize));
    // The first copy takes 3 characters and each further one 4, so the length is 3 + 4m and leaves
    // 3 whatever the buffer size.
    EXPECT_EQ(cut.size() % 4, 3u); // "%lf" then " %lf" repeated
    EXPECT_EQ(cut.substr(cut.size() - 4), " %lf");
}

// Every construction sets the class-wide value format back to "%lf".
TEST(Vtr, ConstructionResetsValueFormat)
{
    // The format is static and shared by all writers. The construction that follows also restores
    // it for later tests.
    Vtr::outFormat = "%g";
    Vtr w;
    EXPECT_STREQ(Vtr::outFormat, "%lf");
}

TEST(Vtr, PlainArrayWriters)
{
    TempDir dir;
    Vtr w;
    double c[2] = {0, 1};
    w.OpenFile(dir.File("plain"), -1, -1, -1);
    // WriteDataVector takes no sizes and loops over the grid's extents, so the pointer tables
    // below must be 2 long in each direction.
    w.WriteMesh3d(c, c, c, 2, 2, 2);
    int iv[3] = {1, -2, 3};
    short sv[2] = {-7, 8};
    w.WriteDataArray(iv, 3, "ints", 1);
    // The last argument only fills the NumberOfComponents attribute; the values still go out one
    // to a line.
    w.WriteDataArray(sv, 2, "shorts", 2);
    double d00[2] = {1, 2}, d10[2] = {3, 4};
    double* rows2[2] = {d00, d10}; // x[i][j]
    // The first index runs fastest, so the values come out as 1, 3, 2, 4 and not in memory order.
    w.WriteDataVector(rows2, "P", "two");
    int i0[2] = {1, 2}, i1[2] = {3, 4};
    int* irows[2] = {i0, i1};
    w.WriteDataVector(irows, "I", "two");
    double e000[2] = {0, 1}, e010[2] = {10, 11}, e100[2] = {100, 101}, e110[2] = {110, 111};
    double* plane0[2] = {e000, e010};
    double* plane1[2] = {e100, e110};
    double** cube[2] = {plane0, plane1}; // x[i][j][k]
    // Here k is outermost and i innermost: the output begins 0, 100, 10, 110 and goes on with 1,
    // 101, 11, 111.
    w.WriteDataVector(cube, "P", "three");
    int f000[2] = {0, 1}, f010[2] = {10, 11}, f100[2] = {100, 101}, f110[2] = {110, 111};
    int* iplane0[2] = {f000, f010};
    int* iplane1[2] = {f100, f110};
    int** icube[2] = {iplane0, iplane1};
    w.WriteDataVector(icube, "I", "three");
    w.CloseFile();
    EXPECT_TRUE(MatchesGolden(ReadFile(dir.File("plain_1.vtr")), "vtr/plain_1.vtr"));
}

TEST(Vtr, CloseWithoutOpenFileOnlyWarns)
{
    TempDir dir;
    Vtr w;
    WriteEmptyFile(w, dir.File("twice"), -1, -1, -1);
    // Kept to show that the surplus close does not touch the finished file.
    const std::string before = ReadFile(dir.File("twice_1.vtr"));
    CaptureStream err(2);
    w.CloseFile();
    EXPECT_EQ(err.Text(),
              "\n   *** Warning *** VTR_close_file: No such file to close. Please, check file descriptor.\n");
    EXPECT_EQ(ReadFile(dir.File("twice_1.vtr")), before);
    // The surplus close returns before changing any state, so the verdict on the real file
    // remains.
    EXPECT_TRUE(w.IsLastFileWhole());
}

TEST(Vtr, ErrorAndWarningFormats)
{
    Vtr w;
    CaptureStream err(2);
    w.HandleError("who", "what");
    w.HandleWarning("who", "what");
    EXPECT_EQ(err.Text(), "\n    *** Error *** who: what\n\n   *** Warning *** who: what\n");
}

// Arrays that disagree with the grid are reported; writing goes on over the
// grid, with zero where an array has no value.
TEST(Vtr, IncompatibleSizesWarnAndWriteTheGrid)
{
    TempDir dir;
    SmallGrid g;
    Array3F<double> small;
    // One point in x where the grid has two, so no value exists at i = 1.
    small.Dimension(1, 3, 2);
    for (unsigned k = 0; k < 2; ++k)
        for (unsigned j = 0; j < 3; ++j) small.Value(0, j, k) = 1;
    Vtr w;
    w.OpenFile(dir.File("mismatch"), -1, -1, -1);
    g.Mesh(w);
    // Capture begins after the mesh and ends before CloseFile, so the text holds what the two
    // array calls report.
    CaptureStream err(2);
    w.WriteScalar3d("Small", small);
    // The last size claims 3 layers where the grid has 2, although the arrays themselves fit the
    // grid.
    w.WriteVector3d("Field", g.vx, g.vy, g.vz, 2, 3, 3);
    EXPECT_EQ(err.Text(), "\n   *** Warning *** Vtr::WriteScalar3d: Incompatible component and mesh sizes.\n"
                          "\n   *** Warning *** Vtr::WriteVector3d: Incompatible component and mesh sizes.\n");
    w.CloseFile();
    const std::string text = ReadFile(dir.File("mismatch_1.vtr"));
    const std::string head = "Name=\"Small\" NumberOfComponents=\"1\" format=\"ascii\">\n";
    const size_t at = text.find(head);
    // A fatal check is needed here, since the position is used in arithmetic below.
    ASSERT_NE(at, std::string::npos);
    std::string values;
    // x runs fastest, so even lines are i = 0 with the stored 1 and odd lines are i = 1, where
    // zero stands in.
    for (int n = 0; n < 12; ++n) values += Indented(15, n % 2 == 0 ? "1.000000" : "0.000000");
    EXPECT_EQ(text.substr(at + head.size(), values.size()), values);
    // The vector still has one line per grid point (12), not per argument size.
    const std::string vhead = "Name=\"Field\" NumberOfComponents=\"3\" format=\"ascii\">\n";
    const size_t vat = text.find(vhead);
    ASSERT_NE(vat, std::string::npos);
    const size_t vend = text.find("</DataArray>", vat);
    size_t lines = 0;
    // The closing tag's own indentation has no line end before it is reached, so the count equals
    // the number of value lines.
    for (size_t p = vat + vhead.size(); p < vend; ++p) lines += text[p] == '\n';
    EXPECT_EQ(lines, 12u);
}

// Files that cannot be created are reported; nothing is written through the
// missing stream, the writer stays usable, and it knows the file is not whole.
TEST(Vtr, UncreatableFiles)
{
    TempDir dir;
    SmallGrid g;
    Vtr w;
    const std::string prefix = dir.File("no/such/dir/run");
    {
        CaptureStream err(2);
        WriteScalarFile(w, prefix, g);
        // Exactly one message is expected: the later mesh, array and close calls find no output
        // and stay silent.
        EXPECT_EQ(err.Text(), "Problem creating file " + prefix + "_1.vtr: No such file or directory.\n");
    }
    EXPECT_FALSE(w.IsLastFileWhole());
    {
        CaptureStream err(2);
        // The collection is attempted although the grid file failed, and reports its own failure
        // separately.
        w.CollectFile();
        EXPECT_EQ(err.Text(), "\n    *** Error *** VTR_collect_file: problem creating file " + prefix +
                                  ".pvd: No such file or directory\n");
    }
    EXPECT_FALSE(w.IsCollectionWhole());

    // A name beyond 255 characters is not created either.
    const std::string longPrefix = dir.File(std::string(250, 'n'));
    {
        CaptureStream err(2);
        WriteScalarFile(w, longPrefix, g);
        // The 250 letters and "_1.vtr" already make 256 characters, one above the limit, before
        // the directory is counted.
        EXPECT_EQ(err.Text(), "Problem creating file " + longPrefix + "_1.vtr: File name too long.\n");
    }
    EXPECT_FALSE(w.IsLastFileWhole());

    // The same writer then writes a good series.
    WriteScalarFile(w, dir.File("good"), g);
    EXPECT_TRUE(w.IsLastFileWhole());
    w.CollectFile();
    EXPECT_TRUE(w.IsCollectionWhole());
    EXPECT_TRUE(FileExists(dir.File("good.pvd")));
}

// A stream whose writes fail (a full device) is not whole.
TEST(Vtr, FailedWritesAreKnown)
{
    // This device refuses every write for lack of space, but not every system has it.
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Vtr w;
    Vtr::VtrFileHandle& fd = w.FileHandle();
    ASSERT_TRUE(fd.OpenHandle("/dev/full", "w"));
    for (int n = 0; n < 10000; ++n) fd.Fprintf("%d", n);
    fd.CloseHandle();
    // The failure may be noticed while lines are handed on or only at the close; both clear the
    // same flag, so the check comes last.
    EXPECT_FALSE(fd.IsWhole());
}

// VTK's own reader takes the series back: extents, coordinates, scalar and
// vector values, and the collection's entries.
TEST(Vtr, VtkReadsTheSeriesBack)
{
    TempDir dir;
    SmallGrid g;
    Vtr w;
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    w.OpenFile(dir.File("sub/run"), -1, -1, -1);
    g.Mesh(w);
    w.WriteScalar3d("Composition", g.s);
    w.WriteVector3d("Field", g.vx, g.vy, g.vz, 2, 3, 2);
    w.CloseFile();
    w.CollectFile();

    const testutil::ProcessResult r = testutil::ReadVtk({dir.File("sub/run.pvd")});
    // The skip has to come before the check for status 0, which a missing reader would fail.
    if (testutil::VtkReaderMissing(r)) GTEST_SKIP() << "VTK for Python is not installed";
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string path = dir.File("sub/run_1.vtr");
    // The reader resolves run_1.vtr relative to the collection, so a wrong entry would show in the
    // dataset line. Values appear with x fastest: Composition starts 0, 100, 10, 110 for points
    // (0,0,0), (1,0,0), (0,1,0) and (1,1,0). The vector is present twice, as one array of triples
    // and as three arrays of single components.
    const std::string expected = "collection " + dir.File("sub/run.pvd") + " 1\n" + "dataset 0 0 run_1.vtr ok\n" +
                                 "file " + path + "\n" +
                                 "extent 1 2 1 3 1 2\n"
                                 "coords X 2 -0.5 0.5\n"
                                 "coords Y 3 0 1 2\n"
                                 "coords Z 2 -3 3\n"
                                 "array Composition 1 12 0 100 10 110 20 120 1 101 11 111 21 121\n"
                                 "array Field 3 12 0 0 0 1 0 0 0 1 0 1 1 0 0 2 0 1 2 0 "
                                 "0 0 0.5 1 0 0.5 0 1 0.5 1 1 0.5 0 2 0.5 1 2 0.5\n"
                                 "array X_Field 1 12 0 1 0 1 0 1 0 1 0 1 0 1\n"
                                 "array Y_Field 1 12 0 0 1 1 2 2 0 0 1 1 2 2\n"
                                 "array Z_Field 1 12 0 0 0 0 0 0 0.5 0.5 0.5 0.5 0.5 0.5\n";
    EXPECT_TRUE(SameText(r.out, expected));
}
