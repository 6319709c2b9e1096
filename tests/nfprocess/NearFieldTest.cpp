/*
 * Exercises the binary near-field format from both sides: fields built by nftest::SmallField go
 * through NearField::Write, and the resulting bytes are compared, read back or damaged before
 * NearField::Read sees them. The damage cases patch a string copy of a valid file at fixed byte
 * offsets, so each starts from good data and differs only where intended. ReadError does the
 * reading and hands back the captured messages, which are compared word for word. The offsets
 * repeat the layout of format version 1 and have to move with it, or the patches hit other fields.
 */
#include "nfprocess/NearField.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/nfprocess/NearFieldFixture.h"
#include "tests/util/TestUtil.h"

using testutil::CaptureStream;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Offsets of header fields in the file.
const size_t offVersion = 8, offNx = 12, offNz = 20, offNat0 = 24, offDphys = 36, offWave = 44, offK = 92, offE0 = 116,
             offCells = 164;

// Overwrites four bytes in place, lowest byte first whatever the host's byte order: 5000 (0x1388)
// becomes 88 13 00 00. The string keeps its length, so at + 4 must not exceed b.size(); nothing
// here checks that.
void PutU32(std::string& b, size_t at, std::uint32_t v)
{
    for (int n = 0; n < 4; ++n) b[at + n] = static_cast<char>((v >> (8 * n)) & 0xff);
}

void PutF64(std::string& b, size_t at, double d)
{
    // The bit pattern is copied into an integer because shifts need one; memcpy does this without
    // breaking the aliasing rules. The value 1.0 (0x3ff0000000000000) ends up as six zero bytes,
    // then f0 and 3f.
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int n = 0; n < 8; ++n) b[at + n] = static_cast<char>((v >> (8 * n)) & 0xff);
}

// Reads a file and returns what Read said on standard error.
std::string ReadError(const std::string& path, bool expected)
{
    NearField f;
    CaptureStream err(2);
    EXPECT_EQ(f.Read(path.c_str()), expected) << path;
    // A failed read must leave the object empty, so a caller that overlooks the return value finds
    // no half-filled cells.
    if (!expected) {
        EXPECT_EQ(f.Cells(), 0u);
        EXPECT_TRUE(f.occ.empty());
    }
    return err.Text();
}

} // namespace

TEST(NearField, WriteThenReadGivesTheSameData)
{
    TempDir dir;
    const NearField f = nftest::SmallField();
    ASSERT_TRUE(f.Write(dir.File("f.bin").c_str()));
    EXPECT_EQ(ReadFile(dir.File("f.bin")).size(), NearField::headerSize + 27 * NearField::cellSize);

    NearField r;
    ASSERT_TRUE(r.Read(dir.File("f.bin").c_str()));
    EXPECT_EQ(r.nx, 3);
    EXPECT_EQ(r.ny, 3);
    EXPECT_EQ(r.nz, 3);
    EXPECT_EQ(r.nat0, 7u);
    // The doubles are compared exactly, without a tolerance: the file holds their full bit
    // patterns, so a round trip may not change even the last digit.
    EXPECT_EQ(r.aeff, f.aeff);
    EXPECT_EQ(r.dphys, f.dphys);
    EXPECT_EQ(r.wave, f.wave);
    EXPECT_EQ(r.nambient, f.nambient);
    EXPECT_EQ(r.sumerr2, f.sumerr2);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(r.x0[a], f.x0[a]);
        EXPECT_EQ(r.k[a], f.k[a]);
        EXPECT_EQ(r.e0[a], f.e0[a]);
    }
    EXPECT_EQ(r.occ, f.occ);
    EXPECT_TRUE(r.e == f.e);
    EXPECT_TRUE(r.p == f.p);
}

// The head of the file is fixed: magic, version, extents, little-endian.
TEST(NearField, FileHead)
{
    TempDir dir;
    const NearField f = nftest::SmallField();
    ASSERT_TRUE(f.Write(dir.File("f.bin").c_str()));
    const std::string b = ReadFile(dir.File("f.bin"));
    EXPECT_EQ(b.substr(0, 8), "DDNFIELD");
    // The explicit lengths matter: built from the literal alone, the string would end at the first
    // zero byte and the comparison would cover one byte instead of 4 or 12.
    EXPECT_EQ(b.substr(offVersion, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(b.substr(offNx, 12), std::string("\x03\0\0\0\x03\0\0\0\x03\0\0\0", 12));
    EXPECT_EQ(b.substr(offNat0, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(b[offCells], '\0');                              // corner cell: empty
    // Cells are stored with x running fastest, so the centre (1, 1, 1) is number 1 + 3 * (1 + 3 *
    // 1) = 13. Each cell begins with its occupancy byte.
    EXPECT_EQ(b[offCells + 13 * NearField::cellSize], '\x01'); // centre cell
}

TEST(NearField, WriteRefusesCellsThatDoNotMatchTheBox)
{
    TempDir dir;
    NearField f = nftest::SmallField();
    // Leaves 80 field components where 27 cells need 81. The writer has to notice this before it
    // creates the file, which the FileExists check below confirms.
    f.e.pop_back();
    CaptureStream err(2);
    EXPECT_FALSE(f.Write(dir.File("f.bin").c_str()));
    EXPECT_EQ(err.Text(), "NearField::Write. The cells do not match the box 3 x 3 x 3.\n");
    EXPECT_FALSE(testutil::FileExists(dir.File("f.bin")));

    const NearField g = nftest::SmallField();
    CaptureStream err2(2);
    EXPECT_FALSE(g.Write(dir.File("no/such/f.bin").c_str()));
    EXPECT_EQ(err2.Text(),
              "NearField::Write. Cannot create file " + dir.File("no/such/f.bin") + ": No such file or directory.\n");
}

TEST(NearField, ResizeKeepsExtentsInRange)
{
    NearField f;
    EXPECT_FALSE(f.Resize(0, 1, 1));
    // One past the upper limit; together with the 0 above, this pins both ends of the range
    // 1..maxExtent. A refused Resize leaves the new object without cells.
    EXPECT_FALSE(f.Resize(1, NearField::maxExtent + 1, 1));
    EXPECT_EQ(f.Cells(), 0u);
    EXPECT_TRUE(f.Resize(2, 1, 3));
    EXPECT_EQ(f.Cells(), 6u);
    EXPECT_EQ(f.e.size(), 18u);
    // In a 2 x 1 x 3 box, the index is 1 + 2 * (0 + 1 * 2) = 5, the last of the 6 cells. Unequal
    // extents expose a mix-up of the axes that a cube could hide.
    EXPECT_EQ(f.Cell(1, 0, 2), 5u);
}

// Files the reader refuses, each with its reason.
TEST(NearField, ReadRefusals)
{
    TempDir dir;
    ASSERT_TRUE(nftest::SmallField().Write(dir.File("good.bin").c_str()));
    const std::string good = ReadFile(dir.File("good.bin"));
    // NaN fails every ordered comparison, so a check written as "value <= 0" would let it through;
    // the wavelength case below covers that.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::string message; // after "NearField::Read. File <path> "
    };
    // The messages also fix the order of the checks. The text file is shorter than a header yet is
    // called a foreign file, not a truncated one, so the magic is judged first. A zero extent also
    // gives fewer cells than the 7 dipoles, but the extent is what gets reported. With nz = 4 the
    // header promises 36 cells and the file holds 27, which counts as truncation.
    const std::vector<Case> cases = {
        {"text file", [](std::string& b) { b = "# a shape file\n1 2 3\n"; }, "is not a near-field file"},
        {"empty file", [](std::string& b) { b.clear(); }, "is not a near-field file"},
        {"other magic", [](std::string& b) { b[3] = 'X'; }, "is not a near-field file"},
        {"version 2", [](std::string& b) { PutU32(b, offVersion, 2); },
         "has format version 2; this reader reads version 1"},
        {"zero extent", [](std::string& b) { PutU32(b, offNx, 0); }, "is inconsistent: box extent outside 1..4096"},
        {"negative extent", [](std::string& b) { PutU32(b, offNz, 0xffffffffu); },
         "is inconsistent: box extent outside 1..4096"},
        {"huge extent", [](std::string& b) { PutU32(b, offNz, 5000); }, "is inconsistent: box extent outside 1..4096"},
        {"more dipoles than cells", [](std::string& b) { PutU32(b, offNat0, 28); },
         "is inconsistent: more dipoles than cells"},
        {"d zero", [](std::string& b) { PutF64(b, offDphys, 0); },
         "is inconsistent: d, wavelength and ambient index must be positive"},
        {"wavelength NaN", [&](std::string& b) { PutF64(b, offWave, nan); },
         "is inconsistent: d, wavelength and ambient index must be positive"},
        {"wave vector infinite", [](std::string& b) { PutF64(b, offK, HUGE_VAL); },
         "is inconsistent: a quantity is not finite"},
        {"no incident amplitude", [](std::string& b) { PutF64(b, offE0, 0); }, "is inconsistent: no incident wave"},
        // Polarized along its own direction, the wave carries no energy to divide by.
        {"a longitudinal wave",
         [](std::string& b) {
             PutF64(b, offE0, 0);
             // Each complex component takes 16 bytes, so + 32 reaches the real part of the z
             // component. With x cleared above, the amplitude is parallel to the wave vector.
             PutF64(b, offE0 + 32, 1);
         },
         "is inconsistent: the incident wave is not transverse"},
        {"occupancy 2", [](std::string& b) { b[offCells + 5 * NearField::cellSize] = 2; },
         "is inconsistent: an occupancy other than 0 or 1"},
        {"field NaN", [&](std::string& b) { PutF64(b, offCells + 26 * NearField::cellSize + 1 + 8, nan); },
         "is inconsistent: a field value is not finite"},
        {"a byte after the last cell", [](std::string& b) { b.push_back('\0'); },
         "is inconsistent: bytes after the last cell"},
        {"larger box than cells", [](std::string& b) { PutU32(b, offNz, 4); }, "is truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case damages its own copy, so changes do not add up from one case to the next.
        std::string bytes = good;
        c.damage(bytes);
        const std::string path = dir.File("bad.bin");
        ASSERT_TRUE(WriteFile(path, bytes));
        EXPECT_EQ(ReadError(path, false), "NearField::Read. File " + path + " " + c.message + ".\n");
    }
    EXPECT_EQ(ReadError(dir.File("missing.bin"), false),
              "NearField::Read. Cannot open file " + dir.File("missing.bin") + ".\n");
    EXPECT_EQ(ReadError(dir.File("good.bin"), true), "");
    // What is not a regular file is refused before it is read (a FIFO
    // without a writer would wait for ever).
    const std::string fifo = dir.File("fifo.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadError(fifo, false), "NearField::Read. Cannot read " + fifo + ": it is a FIFO.\n");
    EXPECT_EQ(ReadError(dir.Path(), false), "NearField::Read. Cannot read " + dir.Path() + ": it is a directory.\n");
}

// Every proper prefix of a valid file is refused as truncated (or, when not
// even the magic is there, as not a near-field file), without a crash.
TEST(NearField, EveryPrefixIsRefused)
{
    TempDir dir;
    ASSERT_TRUE(nftest::SmallField().Write(dir.File("good.bin").c_str()));
    const std::string good = ReadFile(dir.File("good.bin"));
    const std::string path = dir.File("cut.bin");
    for (size_t n = 0; n < good.size(); ++n) {
        ASSERT_TRUE(WriteFile(path, good.substr(0, n)));
        // Only the empty file counts as foreign. Prefixes of 1 to 7 bytes match the magic as far
        // as they go and are already reported as truncated.
        const std::string why = n == 0 ? "is not a near-field file" : "is truncated";
        ASSERT_EQ(ReadError(path, false), "NearField::Read. File " + path + " " + why + ".\n") << "prefix " << n;
    }
}
