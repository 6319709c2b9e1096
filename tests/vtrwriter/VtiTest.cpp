/*
 * Checks the .vti writer against files worked out by hand. A small box, its expected header and
 * its two raw arrays are shared: WriteSmall puts the same two cells through Open, Cell and Close,
 * and the format tests rebuild the expected file around those arrays. The uncompressed form is
 * compared byte for byte, the compressed one is inflated first, and the last test covers refused
 * cells and paths.
 */
#include "vtrwriter/Vti.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "General/Threads.h"
#include "tests/util/TestUtil.h"

using testutil::CaptureStream;
using testutil::ReadFile;
using testutil::TempDir;

namespace {

// A 2 x 1 x 3 box (x, y, z) with cells 1 and 4 occupied.
VtiWriter::Box SmallBox()
{
    // The sizes differ, and so do the spacings (y keeps its default of 1), so swapped axes would
    // change the header. With z fastest, address 4 is x 1, z 1.
    VtiWriter::Box box;
    box.cells[0] = 2;
    box.cells[1] = 1;
    box.cells[2] = 3;
    box.spacing[0] = 0.5;
    box.spacing[2] = 2;
    box.origin[0] = -1.25;
    box.origin[1] = 0.5;
    box.origin[2] = -3;
    return box;
}

// Extent and spacing come out as z, y, x while the origin stays x, y, z. The %s takes the
// compressor attribute; the offset is padded to 20 digits, so its value does not change the
// header's length.
const char* const smallHeader =
    "<?xml version=\"1.0\"?>\n"
    "<VTKFile type=\"ImageData\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\"%s>\n"
    "  <ImageData WholeExtent=\"0 3 0 1 0 2\" Origin=\"-1.25 0.5 -3\" Spacing=\"2 1 0.5\" "
    "Direction=\"0 0 1 0 1 0 1 0 0\">\n"
    "    <Piece Extent=\"0 3 0 1 0 2\">\n"
    "      <CellData Scalars=\"composition\">\n"
    "        <DataArray type=\"UInt8\" Name=\"composition\" NumberOfComponents=\"3\" format=\"appended\" "
    "offset=\"0\"/>\n"
    "        <DataArray type=\"Int16\" Name=\"orientation\" format=\"appended\" offset=\"%020llu\"/>\n"
    "      </CellData>\n"
    "    </Piece>\n"
    "  </ImageData>\n"
    "  <AppendedData encoding=\"raw\">\n"
    "   _";

std::string Header(bool compressed, unsigned long long offset)
{
    char buf[2048];
    std::snprintf(buf, sizeof(buf), smallHeader, compressed ? " compressor=\"vtkZLibDataCompressor\"" : "", offset);
    return buf;
}

std::string Count(uint64_t v)
{
    std::string s;
    for (int i = 0; i < 8; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// ASSERT_TRUE leaves only this function, so the calling test goes on after a failure here. Cells
// 0, 2, 3 and 5 are not given and test the filling of gaps.
void WriteSmall(VtiWriter& w, const std::string& path)
{
    ASSERT_TRUE(w.Open(path, SmallBox())) << w.Reason();
    const uint8_t a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    ASSERT_TRUE(w.Cell(1, a, 7));
    ASSERT_TRUE(w.Cell(4, b, -1));
    ASSERT_TRUE(w.Close()) << w.Reason();
}

// The length is passed because the data hold zero bytes, at which a plain C string would end.
// Cells 1 and 4 hold 1 2 3 and 4 5 6.
const std::string compositions("\0\0\0\1\2\3\0\0\0\0\0\0\4\5\6\0\0\0", 18);
// Six little-endian int16 values: 7 in cell 1 and -1 elsewhere, so the -1 given for cell 4 looks
// like an empty cell.
const std::string orientations("\xff\xff\x07\x00\xff\xff\xff\xff\xff\xff\xff\xff", 12);

// Decompresses one array of a compressed file from offset `at`: the header
// nblocks, block size, last block's size, compressed sizes, then the blocks.
std::string Inflate(const std::string& file, size_t at, size_t* end)
{
    auto count = [&](size_t i) {
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v |= static_cast<uint64_t>(static_cast<uint8_t>(file[at + 8 * i + k])) << (8 * k);
        return v;
    };
    const uint64_t blocks = count(0), block = count(1), last = count(2);
    size_t p = at + 8 * (3 + blocks);
    std::string raw;
    for (uint64_t i = 0; i < blocks; ++i) {
        const uint64_t size = count(3 + i);
        // A last size of 0 means that the last block is a full one.
        const uint64_t expected = (i + 1 == blocks && last != 0) ? last : block;
        std::string out(expected, '\0');
        uLongf length = static_cast<uLongf>(expected);
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&out[0]), &length,
                             reinterpret_cast<const Bytef*>(file.data() + p), static_cast<uLong>(size)),
                  Z_OK);
        EXPECT_EQ(length, expected);
        raw += out;
        p += size;
    }
    *end = p;
    return raw;
}

} // namespace

// To a pipe or device the data go uncompressed, each array after its byte count.
TEST(VtiWriter, UncompressedToADeviceByteForByte)
{
    CaptureStream out(1);
    VtiWriter w;
    WriteSmall(w, "/dev/stdout");
    EXPECT_FALSE(w.Compressed());
    const std::string expected = Header(false, 8 + 18) + Count(18) + compositions + Count(12) + orientations +
                                 "\n  </AppendedData>\n</VTKFile>\n";
    EXPECT_EQ(out.Text(), expected);
}

// A file is compressed block by block; blocks of 7 bytes give several, the
// last one partial, and the same bytes at every thread count.
TEST(VtiWriter, CompressedBlocksReadBack)
{
    TempDir dir;
    std::string first;
    for (int threads : {1, 4}) {
        SetThreadCount(threads);
        // The 18 composition bytes make blocks of 7, 7 and 4, the 12 orientation bytes blocks of 7
        // and 5. Since 7 is a multiple of neither 3 nor 2, block borders fall inside elements.
        VtiWriter w(7);
        WriteSmall(w, dir.File("small.vti"));
        EXPECT_TRUE(w.Compressed());
        const std::string file = ReadFile(dir.File("small.vti"));
        // Only its length is used at first; the real offset is known once the compositions are
        // inflated, and takes the same 20 digits.
        const std::string header = Header(true, 0);
        ASSERT_GT(file.size(), header.size());
        size_t end = 0;
        EXPECT_EQ(Inflate(file, header.size(), &end), compositions);
        const unsigned long long offset = end - header.size();
        EXPECT_EQ(file.substr(0, header.size()), Header(true, offset));
        EXPECT_EQ(Inflate(file, end, &end), orientations);
        EXPECT_EQ(file.substr(end), "\n  </AppendedData>\n</VTKFile>\n");
        if (first.empty()) first = file;
        EXPECT_EQ(file, first) << threads;
    }
    SetThreadCount(0);
}

TEST(VtiWriter, Refusals)
{
    TempDir dir;
    VtiWriter w;
    ASSERT_TRUE(w.Open(dir.File("a.vti"), SmallBox()));
    const uint8_t c[3] = {1, 1, 1};
    ASSERT_TRUE(w.Cell(2, c, -1));
    // The first call moved the next free address to 3, so 2 now lies behind it.
    EXPECT_FALSE(w.Cell(2, c, -1));
    EXPECT_EQ(w.Reason(), "a cell out of order or out of the box");
    EXPECT_FALSE(w.Close());
    EXPECT_FALSE(testutil::FileExists(dir.File("a.vti"))); // nothing half-written is left
    ASSERT_TRUE(w.Open(dir.File("b.vti"), SmallBox()));
    EXPECT_FALSE(w.Cell(6, c, -1)); // past the box's 6 cells
    w.Abandon();
    EXPECT_FALSE(w.Open(dir.File("missing/c.vti"), SmallBox()));
    EXPECT_EQ(w.Reason(), "No such file or directory");
}
