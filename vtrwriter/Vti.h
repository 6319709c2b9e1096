#ifndef VTRWRITER_VTI_H
#define VTRWRITER_VTI_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "General/OutputFile.h"

// Writer of a box of cells as one VTK XML ImageData file (.vti) with two
// cell arrays: `composition` (three UInt8 per cell: the x, y and z
// composition indices, 0 for an empty cell) and `orientation` (Int16, -1
// where there is none), in appended binary data.
//
// Cells are given in the box's relative address order (x slowest, z
// fastest, as the dipoles are sorted), so that a target can be written slab
// by slab without holding it. The file's image axes are therefore z, y, x
// (its Direction maps them back onto x, y, z), and its cells are in that
// same order.
//
// A file that can seek (a regular file) is compressed with zlib in blocks
// of `block` bytes, the blocks of a batch compressed on GetThreadCount()
// threads; the sizes, which VTK expects before the blocks, are written
// into their places after the blocks. A device or a pipe gets the data
// uncompressed, and so does a build without zlib (the page). The
// orientation array is kept compressed in memory until the compositions
// are written.
class VtiWriter {
public:
    struct Box {
        size_t cells[3] = {0, 0, 0};         // along x, y, z
        double spacing[3] = {1.0, 1.0, 1.0}; // cell sizes along x, y, z
        double origin[3] = {0.0, 0.0, 0.0};  // the box's lower corner
    };

    explicit VtiWriter(size_t block = size_t(1) << 16);
    ~VtiWriter();
    VtiWriter(const VtiWriter&) = delete;
    VtiWriter& operator=(const VtiWriter&) = delete;

    // Prepares path for box; false with Reason when it cannot be written.
    bool Open(const std::string& path, const Box& box);
    // An occupied cell; addresses ascend, those between are empty cells.
    // False once writing has failed or for an address out of order or out
    // of the box (nothing is then written).
    bool Cell(size_t address, const uint8_t c[3], int16_t o) { return Run(address, 1, c, o); }
    // count occupied cells from address on, all alike.
    bool Run(size_t address, size_t count, const uint8_t c[3], int16_t o)
    {
        // The common case inline: the run and the gap before it fit the batches.
        if (address >= next && address + count <= cellCount && !failed) {
            const size_t gap = address - next, cells = gap + count;
            if (composition.used + 3 * cells <= capacity && orientation.used + 2 * cells <= capacity) {
                uint8_t* p = composition.batch.data() + composition.used;
                uint8_t* q = orientation.batch.data() + orientation.used;
                std::memset(p, 0, 3 * gap);
                std::memset(q, 0xff, 2 * gap); // int16 -1, little-endian
                p += 3 * gap;
                q += 2 * gap;
                const uint8_t lo = static_cast<uint8_t>(static_cast<uint16_t>(o) & 0xff),
                              hi = static_cast<uint8_t>(static_cast<uint16_t>(o) >> 8);
                if (c[0] == c[1] && c[1] == c[2])
                    std::memset(p, c[0], 3 * count);
                else
                    for (size_t i = 0; i < count; ++i, p += 3) {
                        p[0] = c[0];
                        p[1] = c[1];
                        p[2] = c[2];
                    }
                if (lo == hi)
                    std::memset(q, lo, 2 * count);
                else
                    for (size_t i = 0; i < count; ++i, q += 2) {
                        q[0] = lo;
                        q[1] = hi;
                    }
                composition.used += 3 * cells;
                orientation.used += 2 * cells;
                next = address + count;
                return true;
            }
        }
        for (size_t i = 0; i < count; ++i)
            if (!SlowCell(address + i, c, o)) return false;
        return true;
    }
    // Fills the remaining cells, writes the rest and puts the file in
    // place; true when the file is whole.
    bool Close();
    // Drops an unfinished file.
    void Abandon();

    bool Compressed() const { return compress; }
    const std::string& Reason() const { return reason; }
    // The errno value of the failure (EIO when it was not the system's).
    int Error() const { return error; }

private:
    struct Stream {
        size_t elementSize;
        std::vector<uint8_t> batch;                          // raw bytes waiting to be compressed (capacity bytes)
        size_t used = 0;                                     // of batch
        std::vector<uint64_t> sizes;                         // compressed size of every block done
        std::vector<std::vector<uint8_t>> kept;              // compressed blocks kept (orientation)
        uint64_t total = 0;                                  // raw bytes of the whole array
        std::map<std::string, std::vector<uint8_t>> uniform; // compressed blocks of one repeated element
    };
    bool SlowCell(size_t address, const uint8_t composition[3], int16_t orientation);
    bool Fill(size_t upTo);
    bool Put(Stream& s, const void* data, size_t size);
    bool Spill(Stream& s, bool last);
    bool Fail(const std::string& why);
    std::string Header(uint64_t orientationOffset) const;

    size_t block;
    size_t batchBlocks;
    size_t capacity; // batchBlocks * block
    OutputFile out;
    Box box;
    bool compress = true;
    bool failed = false;
    size_t cellCount = 0, next = 0;
    Stream composition{3, {}, 0, {}, {}, 0, {}}, orientation{2, {}, 0, {}, {}, 0, {}};
    std::vector<std::vector<uint8_t>> scratch; // compressed blocks of one batch
    uint64_t compositionAt = 0;                // file offset of the compositions' size table
    std::string reason;
    int error = 0;
};

#endif
