/*
 * Writes a box of cells, given in ascending address order, as a VTK ImageData file with two
 * arrays. Open writes a header and, for a compressed file, an empty size table; cells then gather
 * in one batch per array, gaps being filled with empty cells, and Spill turns full batches into
 * blocks. Composition blocks go straight to the file while orientation blocks wait in memory,
 * since their array comes second. Close pads the box, writes the waiting array and completes the
 * header and table. The first failure sticks until the next Open.
 */
#include "vtrwriter/Vti.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if DDA_HAVE_ZLIB
#include <zlib.h>
#endif

#include "General/ParallelFor.h"
#include "General/Threads.h"

namespace {

// Little-endian bytes of a 64-bit count, as header_type="UInt64" wants.
void PutCount(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Rounds up: 18 bytes in blocks of 7 give 24 / 7 = 3 blocks, and 0 bytes give none.
size_t Blocks(uint64_t total, size_t block) { return static_cast<size_t>((total + block - 1) / block); }

std::string Number(double v)
{
    char buf[32];
    // Seventeen significant digits are enough for any double to read back unchanged.
    std::snprintf(buf, sizeof(buf), "%.17g", v);
    return buf;
}

} // namespace

// Members are initialised in the order of their declaration, so block and batchBlocks must stay
// declared before capacity. A capacity of whole blocks lets a full batch be spilled with nothing
// left over; the default block of 65536 bytes gives batches of 4 MiB.
VtiWriter::VtiWriter(size_t b) : block(b > 0 ? b : 1), batchBlocks(64), capacity(batchBlocks * block) {}

VtiWriter::~VtiWriter() { Abandon(); }

// Keeps the first reason and error, as later failures are mostly consequences of it. The result is
// false so that callers can return it directly.
bool VtiWriter::Fail(const std::string& why)
{
    if (!failed) {
        reason = why;
        error = out.Error() != 0 ? out.Error() : EIO;
    }
    failed = true;
    return false;
}

std::string VtiWriter::Header(uint64_t orientationOffset) const
{
    // The image's axes are z, y, x: its cells are then in our order.
    const std::string extent = "0 " + std::to_string(box.cells[2]) + " 0 " + std::to_string(box.cells[1]) + " 0 " +
                               std::to_string(box.cells[0]);
    char offset[32];
    // Twenty digits hold the largest 64-bit value, so the header has the same length for each
    // offset and Close can write the final one over the first.
    std::snprintf(offset, sizeof(offset), "%020llu", static_cast<unsigned long long>(orientationOffset));
    std::string s = "<?xml version=\"1.0\"?>\n";
    s += "<VTKFile type=\"ImageData\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\"";
    if (compress) s += " compressor=\"vtkZLibDataCompressor\"";
    s += ">\n";
    s += "  <ImageData WholeExtent=\"" + extent + "\" Origin=\"" + Number(box.origin[0]) + " " + Number(box.origin[1]) +
         " " + Number(box.origin[2]) + "\" Spacing=\"" + Number(box.spacing[2]) + " " + Number(box.spacing[1]) + " " +
         Number(box.spacing[0]) + "\" Direction=\"0 0 1 0 1 0 1 0 0\">\n";
    s += "    <Piece Extent=\"" + extent + "\">\n";
    s += "      <CellData Scalars=\"composition\">\n";
    s += "        <DataArray type=\"UInt8\" Name=\"composition\" NumberOfComponents=\"3\" format=\"appended\" "
         "offset=\"0\"/>\n";
    s += "        <DataArray type=\"Int16\" Name=\"orientation\" format=\"appended\" offset=\"" + std::string(offset) +
         "\"/>\n";
    s += "      </CellData>\n";
    s += "    </Piece>\n";
    s += "  </ImageData>\n";
    s += "  <AppendedData encoding=\"raw\">\n";
    s += "   _";
    return s;
}

bool VtiWriter::Open(const std::string& path, const Box& b)
{
    Abandon();
    failed = false;
    reason.clear();
    error = 0;
    box = b;
    cellCount = box.cells[0] * box.cells[1] * box.cells[2];
    next = 0;
    for (Stream* s : {&composition, &orientation}) {
        s->batch.resize(capacity);
        s->used = 0;
        s->sizes.clear();
        s->kept.clear();
        s->uniform.clear();
        s->total = static_cast<uint64_t>(cellCount) * s->elementSize;
    }
    if (!out.Open(path)) return Fail(out.Reason());
#if DDA_HAVE_ZLIB
    compress = !out.IsDirect();
#else
    compress = false;
#endif
    if (compress) {
        const std::string header = Header(0);
        compositionAt = header.size();
        // The block count follows from the box, so the table can be reserved at its exact size
        // before the block sizes are known: 18 bytes in blocks of 7 need 8 * (3 + 3) = 48 bytes.
        // Close writes over these zeros.
        std::vector<uint8_t> table(8 * (3 + Blocks(composition.total, block)), 0);
        if (!out.Write(header.data(), header.size()) || !out.Write(table.data(), table.size()))
            return Fail(out.Reason());
    } else {
        // Raw sizes are known in advance, so this header is final: a direct output cannot be gone
        // back to.
        const std::string header = Header(8 + composition.total);
        std::vector<uint8_t> size;
        PutCount(size, composition.total);
        if (!out.Write(header.data(), header.size()) || !out.Write(size.data(), size.size())) return Fail(out.Reason());
    }
    return true;
}

// Empties the batch of s. Raw compositions are written as they are; otherwise the batch is cut
// into blocks, squeezed in parallel and then handed on in order. Orientations are squeezed even
// for uncompressed output, to save memory while they wait, and Close expands them again.
bool VtiWriter::Spill(Stream& s, bool last)
{
    if (failed) return false;
    if (s.used == 0) return true;
    const bool keep = &s == &orientation;
    if (!compress && !keep) {
        const bool ok = out.Write(s.batch.data(), s.used);
        s.used = 0;
        return ok || Fail(out.Reason());
    }
    const size_t n = Blocks(s.used, block);
    if (!last && s.used % block != 0) return true; // only whole blocks before the end
    if (scratch.size() < n) scratch.resize(n);
    // A block of one repeated element (the empty box around a body, the
    // inside of a body of one composition, -1 orientations) is compressed
    // once and its bytes reused: the same bytes as compressing it again.
    std::vector<char> uniform(n, 0);
    // Several threads set these results. Each writes only its own entry of uniform, which holds
    // chars because vector<bool> would pack neighbours into one shared word.
    std::atomic<bool> ok(true);
    auto squeeze = [&](const uint8_t* from, size_t size, std::vector<uint8_t>& z) {
#if DDA_HAVE_ZLIB
        uLongf length = compressBound(static_cast<uLong>(size));
        z.resize(length);
        if (compress2(z.data(), &length, from, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) ok = false;
        z.resize(length);
#else
        z.assign(from, from + size); // kept as they are
#endif
    };
    ParallelFor(n, GetThreadCount(), [&](size_t i, int) {
        const size_t from = i * block, size = std::min(block, s.used - from);
        const uint8_t* p = s.batch.data() + from;
        const size_t e = s.elementSize;
        // Comparing the block with itself shifted by one element finds a repeated element even
        // when the block ends inside one: five bytes 0xff with 2-byte elements compare 3 bytes.
        // The size test keeps size - e from wrapping.
        if (size > e && std::memcmp(p, p + e, size - e) == 0) {
            uniform[i] = 1;
            return;
        }
        squeeze(p, size, scratch[i]);
    });
    if (!ok) return Fail("compression failed");
    for (size_t i = 0; i < n; ++i) {
        if (uniform[i]) {
            const size_t from = i * block, size = std::min(block, s.used - from);
            const uint8_t* p = s.batch.data() + from;
            // The size is part of the key because a shorter last block compresses to other bytes
            // than a full one of the same element.
            const std::string key = std::string(reinterpret_cast<const char*>(p), s.elementSize) + std::to_string(size);
            auto it = s.uniform.find(key);
            if (it == s.uniform.end()) {
                it = s.uniform.emplace(key, std::vector<uint8_t>()).first;
                squeeze(p, size, it->second);
                if (!ok) return Fail("compression failed");
            }
            scratch[i] = it->second;
        }
        // The size is taken before the move below empties the block.
        s.sizes.push_back(scratch[i].size());
        if (keep)
            s.kept.push_back(std::move(scratch[i]));
        else if (!out.Write(scratch[i].data(), scratch[i].size()))
            return Fail(out.Reason());
    }
    s.used = 0;
    return true;
}

// Copies data into the batch piece by piece, spilling whenever it is full. Run can leave a batch
// exactly full; then room is 0 on the first pass, the batch is spilled and the copy goes on.
bool VtiWriter::Put(Stream& s, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const size_t room = std::min(size, capacity - s.used);
        std::memcpy(s.batch.data() + s.used, p, room);
        s.used += room;
        p += room;
        size -= room;
        if (s.used == capacity && !Spill(s, false)) return false;
    }
    return true;
}

bool VtiWriter::Fill(size_t upTo)
{
    static const std::array<uint8_t, 3072> zeros{};
    static const std::array<uint8_t, 2048> none = [] {
        std::array<uint8_t, 2048> a;
        a.fill(0xff); // int16 -1, little-endian
        return a;
    }();
    while (next < upTo) {
        // Both tables hold 1024 cells (3072 / 3 and 2048 / 2), so the two arrays advance together
        // and next counts cells present in both.
        const size_t n = std::min(upTo - next, zeros.size() / 3);
        if (!Put(composition, zeros.data(), 3 * n) || !Put(orientation, none.data(), 2 * n)) return false;
        next += n;
    }
    return true;
}

// Run comes here when a cell does not fit the batches or its address is refused. The address is
// checked before the gap is filled, so a refused cell adds nothing.
bool VtiWriter::SlowCell(size_t address, const uint8_t c[3], int16_t o)
{
    if (failed) return false;
    if (address < next || address >= cellCount) return Fail("a cell out of order or out of the box");
    if (!Fill(address)) return false;
    const uint8_t bytes[2] = {static_cast<uint8_t>(static_cast<uint16_t>(o) & 0xff),
                              static_cast<uint8_t>(static_cast<uint16_t>(o) >> 8)};
    if (!Put(composition, c, 3) || !Put(orientation, bytes, 2)) return false;
    ++next;
    return true;
}

bool VtiWriter::Close()
{
    if (!out.IsOpen()) return Fail("not open");
    // Filling comes first because it still adds to both batches. The compositions must all be
    // written before the orientation table below.
    if (failed || !Fill(cellCount) || !Spill(composition, true) || !Spill(orientation, true)) {
        out.Abandon();
        return false;
    }
    std::vector<uint8_t> bytes;
    if (compress) {
        uint64_t compositionBytes = 8 * (3 + composition.sizes.size());
        for (uint64_t z : composition.sizes) compositionBytes += z;
        PutCount(bytes, orientation.sizes.size());
        PutCount(bytes, block);
        // The remainder is 0 when the last block is full: 12 % 7 gives 5, 14 % 7 would give 0.
        PutCount(bytes, orientation.total % block);
        for (uint64_t z : orientation.sizes) PutCount(bytes, z);
        bool ok = out.Write(bytes.data(), bytes.size());
        for (const std::vector<uint8_t>& z : orientation.kept) ok = ok && out.Write(z.data(), z.size());
        const std::string tail = "\n  </AppendedData>\n</VTKFile>\n";
        ok = ok && out.Write(tail.data(), tail.size());
        bytes.clear();
        PutCount(bytes, composition.sizes.size());
        PutCount(bytes, block);
        PutCount(bytes, composition.total % block);
        for (uint64_t z : composition.sizes) PutCount(bytes, z);
        const std::string header = Header(compositionBytes);
        // Both pieces must cover exactly what Open wrote: the header through its fixed-width
        // offset, the table because the filled box yields the block count reckoned there.
        ok = ok && out.WriteAt(0, header.data(), header.size()) &&
             out.WriteAt(compositionAt, bytes.data(), bytes.size());
        if (!ok) {
            Fail(out.Reason());
            out.Abandon();
            return false;
        }
    } else {
        PutCount(bytes, orientation.total);
        bool ok = out.Write(bytes.data(), bytes.size());
        std::vector<uint8_t> raw(block);
        for (size_t i = 0; ok && i < orientation.kept.size(); ++i) {
            const std::vector<uint8_t>& z = orientation.kept[i];
#if DDA_HAVE_ZLIB
            // A kept block expands to at most block bytes; length then holds the true size, which
            // is smaller for a partial last block.
            uLongf length = static_cast<uLongf>(block);
            ok = uncompress(raw.data(), &length, z.data(), static_cast<uLong>(z.size())) == Z_OK &&
                 out.Write(raw.data(), length);
#else
            ok = out.Write(z.data(), z.size());
#endif
        }
        const std::string tail = "\n  </AppendedData>\n</VTKFile>\n";
        ok = ok && out.Write(tail.data(), tail.size());
        if (!ok) {
            // An empty stream reason means that uncompress failed, not a write.
            Fail(out.Reason().empty() ? std::string("decompression failed") : out.Reason());
            out.Abandon();
            return false;
        }
    }
    orientation.kept.clear();
    if (!out.Close()) return Fail(out.Reason());
    return true;
}

// Leaves failed and the reason as they are, so they can still be read afterwards.
void VtiWriter::Abandon()
{
    if (out.IsOpen()) out.Abandon();
}
