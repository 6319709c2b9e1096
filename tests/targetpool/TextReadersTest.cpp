// Every reader of the system cuts its lines through one line reader: the
// same text with LF, CR LF or lone CR line ends reads alike, and a NUL byte
// drops only the rest of its own line.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Vect3.h"
#include "Misc/FftDump.h"
#include "meshconv/VisualFileObj.h"
#include "nfprocess/ParameterFile.h"
#include "shapegen/ConstructTarget.h"
#include "targetpool/Tests/TestGpfaftFftEngine.h"
#include "targetpool/Tests/TestParser.h"
#include "tests/util/TestUtil.h"

namespace {

// The number of dipoles a construction gives, -1 when it fails.
long Dipoles(const std::string& construction)
{
    // The limits run from -8 to 8 on each axis, which leaves room for the small figures of the
    // rows below.
    ConstructTarget t(nullptr, Vect3<double>(-8, -8, -8), Vect3<double>(8, 8, 8));
    // Build runs only after the text was accepted. The result -1 keeps a failure apart from a
    // target without dipoles, which gives 0.
    if (!t.FromString(construction) || !t.Build()) return -1;
    return static_cast<long>(t.Dipoles().size());
}

// A reader: given the file it reads, what it read.
typedef std::function<std::string(const std::string& file)> Reader;

// The transform data with ~ for line ends and @ after its second line.
std::string TransformData()
{
    std::string text;
    char line[96];
    // Writes 32 * 64 * 64 = 131072 lines with z running fastest. The row that uses this text
    // dimensions its array to the same sizes.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 64; ++y)
            for (int z = 0; z < 64; ++z) {
                // Three fields of 4 and two of 25 make 62 characters, which fits the buffer of 96.
                // Point (0, 0, 1) gets 1 % 7 * 0.5 = 0.5 as its real part.
                std::snprintf(line, sizeof line, "%4d%4d%4d%25.16e%25.16e", x, y, z, (x + y + z) % 7 * 0.5, 0.25);
                text += line;
                // The mark goes on the line of point (0, 0, 1), whose value is compared later, so
                // a reader that loses this line is found out.
                if (x == 0 && y == 0 && z == 1) text += "@";
                text += "~";
            }
    return text;
}

TEST(TextReaders, LineEndsAndNulBytesReadAlike)
{
    struct Row {
        const char* reader;
        // The file with E for each line end and N where a NUL byte and junk may stand.
        std::string text;
        // Turns what was read into one string, so that readers with different results can share
        // the loop below.
        Reader read;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"pool list", "Brick(z,2,2,2,0); a.out@~#comment~Cube(z,3); b.out~",
         [](const std::string& f) {
             // Binary mode hands CR and NUL bytes to the reader unchanged.
             FILE* in = std::fopen(f.c_str(), "rb");
             std::string s;
             for (const PoolEntry& e : ReadPoolList(in)) s += e.first + "|" + e.second + "|";
             std::fclose(in);
             return s;
         },
         "Brick(z,2,2,2,0);|a.out|Cube(z,3);|b.out|"},
        {"construction file", "Brick(z,4,4,@~4,0)~;~",
         [](const std::string& f) {
             // The brick's parameters continue on a second line after the mark, so losing more
             // than the rest of the first line would spoil it. A side of 4 spans 5 lattice points,
             // and 5 * 5 * 5 = 125.
             ConstructTarget t(nullptr, Vect3<double>(-8, -8, -8), Vect3<double>(8, 8, 8));
             return std::to_string(t.FromFile(f.c_str()) && t.Build() ? static_cast<long>(t.Dipoles().size()) : -1);
         },
         "125"},
        {"parameter list of a figure", "4 4@~4~0~",
         [](const std::string& f) { return std::to_string(Dipoles("Brick(z," + f + ");")); }, "125"},
        {"polyhedron file", "0 0 0@~9 0 0~0 9 0~0 0 9~*~1 2 3~1 2 4~1 3 4~2 3 4~",
         [](const std::string& f) { return std::to_string(Dipoles("Polyhedron(z," + f + ");")); }, "POLY"},
        {"dipole list", "head@~2~1 0 0~0 1 0~1 1 1~0 0 0~J JX JY JZ~1 0 0 0 2 2 2@~2 1 0 0~",
         [](const std::string& f) { return std::to_string(Dipoles("FromFile(" + f + ");")); }, "2"},
        {"OBJ model", "v 0 0 0@~v 1 0 0~v 0 1 0~f 1 2 3~",
         [](const std::string& f) {
             VisualFileObj m;
             m.Read(f);
             return std::to_string(m.cor3.size()) + " vertices " + std::to_string(m.face.size()) + " faces";
         },
         "3 vertices 1 faces"},
        {"near-field parameter file", "data.bin@~7~0 0 0 1 1 1 5~",
         [](const std::string& f) {
             // The reads follow the order of the file, name, number, then line, and stop at the
             // first that fails.
             ParameterFile p("nflines");
             if (!p.Open(f.c_str())) return std::string("closed");
             char name[ParameterFile::maxName + 1];
             char line[ParameterFile::maxLine + 2];
             int n = 0;
             const bool ok = p.ReadName(name) && p.ReadInt(n) && p.ReadLine(line) == ParameterFile::LineRead;
             return ok ? std::string(name) + "|" + std::to_string(n) + "|" + line : std::string("bad");
         },
         "data.bin|7|0 0 0 1 1 1 5"},
        {"transform check dump",
         "Input~   0   0   0   1.0000000000000000e+00   2.0000000000000000e+00@~"
         "   1   0   0   3.0000000000000000e+00   4.0000000000000000e+00~~",
         [](const std::string& f) {
             // The two points have x = 0 and 1, so n[0] is 2. The second line supplies re[1] = 3
             // and the first im[0] = 2.
             FftDump d;
             if (!ReadFftDump(f.c_str(), d)) return std::string("bad");
             return std::to_string(d.n[0]) + "|" + std::to_string(static_cast<double>(d.re[1])) + "|" +
                    std::to_string(static_cast<double>(d.im[0]));
         },
         "2|3.000000|2.000000"},
        {"transform data", TransformData(),
         [](const std::string& f) {
             // Comparing the last point, (31, 63, 63), as well shows that reading went on to the
             // end after the NUL byte.
             FILE* in = std::fopen(f.c_str(), "rb");
             Array3F<Complex> a;
             a.Dimension(32, 64, 64);
             const bool ok = ReadTransformData(in, a);
             std::fclose(in);
             return ok ? std::to_string(a.Value(0, 0, 1).re) + "|" + std::to_string(a.Value(31, 63, 63).im)
                       : std::string("bad");
         },
         "0.500000|0.250000"},
    };
    struct Variant {
        const char* what;
        std::string eol, nul;
    };
    // The length 15 is given because a string made from the bare literal would end at its leading
    // NUL. It covers that NUL, 13 characters and the literal's closing NUL. The characters look
    // like further values and a name, so a reader that went past the NUL would give a different
    // result.
    const std::vector<Variant> variants = {{"LF", "\n", ""},
                                           {"CR LF", "\r\n", ""},
                                           {"CR", "\r", ""},
                                           {"LF and a NUL byte", "\n", std::string("\0 9; x.out 9 9", 15)}};
    testutil::TempDir dir;
    for (const Row& r : rows) {
        // Holds the result for LF, the first variant, which the later ones are measured against in
        // the POLY row.
        std::string first;
        for (const Variant& v : variants) {
            // Each ~ becomes the variant's line end and each @ its NUL piece, which is empty in
            // three variants. Row texts therefore cannot use these two characters for themselves.
            std::string text;
            for (char c : r.text) text += c == '~' ? v.eol : c == '@' ? v.nul : std::string(1, c);
            const std::string file = dir.File("input.txt");
            ASSERT_TRUE(testutil::WriteFile(file, text));
            testutil::CaptureStream err(2);
            const std::string got = r.read(file);
            err.Text();
            if (first.empty()) first = got;
            // POLY stands for no fixed number: the count must be the same in all variants and be
            // neither -1 nor 0.
            if (r.expected == "POLY")
                EXPECT_TRUE(got == first && got != "-1" && got != "0") << r.reader << " with " << v.what << ": " << got;
            else
                EXPECT_EQ(got, r.expected) << r.reader << " with " << v.what;
        }
    }
}

} // namespace

namespace {

TEST(PoolSeriesName, EveryOutputNameGivesItsOwnSeries)
{
    // The name is cut at the first dot of its last path part, so a.b.c gives a and the dot in d.1/
    // does not count. A dot that begins this part is kept: d/.x.out gives d/.x, and .out stays
    // whole instead of becoming empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ell.out", "ell"},   {"ell", "ell"},         {"a.b.c", "a"},         {".out", ".out"},
        {"../x.out", "../x"}, {"../.out", "../.out"}, {"d.1/e.out", "d.1/e"}, {"d/.x.out", "d/.x"},
    };
    for (const auto& c : cases) EXPECT_EQ(SeriesName(c.first), c.second) << c.first;
}

} // namespace
