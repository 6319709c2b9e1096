// The shape file and the raw dumps of a target.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "General/Messages.h"
#include "General/OutputFile.h"
#include "General/ParallelText.h"
#include "shapegen/AbstractTarget.h"
#include "shapegen/DescriptorIo.h"

namespace {

// "   %10.6lf%10.6lf%10.6lf = <what>\n"
void VectorLine(TextBuffer& out, const Vect3<double>& v, const char* what)
{
    out.Put("   ", 3);
    for (size_t k = 0; k < 3; ++k) out.PutFixedColumn(v[k], 10, 6);
    out.Put(" = ", 3);
    out.Put(what);
    out.Put('\n');
}

// A dump that did not go through whole is reported; the caller's
// descriptor stays as it is.
void ReportDump(const char* operation, bool written, size_t size)
{
    // The dumps clear errno before writing, so a zero here means the failure left no reason, and
    // EIO stands in for it.
    if (!written)
        Message("AbstractTarget::%s. Cannot write %zu bytes: %s.\n", operation, size,
                std::strerror(errno != 0 ? errno : EIO));
}

} // namespace

// The heading must contain no line break, or readers would find the count and the vectors on later
// lines than expected.
void AbstractTarget::WriteShapeHeader(TextBuffer& out, size_t count) const
{
    out.Put('>');
    out.Put(headings);
    out.Put('\n');
    out.PutUnsigned(count);
    out.Put(" = NAT\n");
    VectorLine(out, core.a1, "A_1 vector");
    VectorLine(out, core.a2, "A_2 vector");
    VectorLine(out, core.dx, "lattice spacings (d_x,d_y,d_z)/d");
    VectorLine(out, core.x0, "lattice offset x0(1-3) = (x_TF,y_TF,z_TF)/d for dipole 0 0 0");
    out.Put("     JA  IX  IY  IZ ICOMP(x,y,z)\n");
}

bool AbstractTarget::WriteShapeLines(TextBuffer& out, size_t first, const DipoleIndexed* dipoles, size_t count)
{
    // Blocks of about 90 kB, formatted on every thread.
    return ParallelText(out, count, 2048, [&](size_t from, size_t n, TextBuffer& block) {
        // Block positions count from the start of this call, so first is added back: with first
        // 4096, the block starting at 2048 numbers its dipoles from 6144. Each line depends only
        // on its own index, which lets blocks be formatted independently.
        for (size_t i = from; i < from + n; ++i) dipoles[i].Save(first + i, block);
    });
}

bool AbstractTarget::Save(const char* fileName) const
{
    OutputFile out;
    // A null name becomes an empty string, because the name is also printed with %s in the
    // messages below.
    const char* name = fileName != nullptr ? fileName : "";
    if (!out.Open(name)) {
        Message("AbstractTarget::Save. Cannot open file %s: %s.\n", name, out.Reason().c_str());
        errno = out.Error(); // for callers that report the reason themselves
        return false;
    }
    WriteShapeHeader(out, target.size());
    // Counts the shortest possible line for each dipole, so this is a lower estimate that longer
    // lines may exceed.
    out.Expect(out.Size() + target.size() * DipoleIndexed::shortestLine);
    // Close is reached only when all lines went through, and its result counts as well: true is
    // returned only after both succeed.
    if (!WriteShapeLines(out, 0, target.data(), target.size()) || !out.Close()) {
        Message("AbstractTarget::Save. Cannot write file %s: %s.\n", name, out.Reason().c_str());
        // Set after the message, since printing may itself change errno.
        errno = out.Error();
        return false;
    }
    return true;
}

void AbstractTarget::SaveIcomp(int fd) const
{
    std::vector<unsigned char> buf;
    buf.reserve(3 * target.size());
    for (const DipoleIndexed& d : target) {
        buf.push_back(d.mx);
        buf.push_back(d.my);
        buf.push_back(d.mz);
    }
    // Cleared so that ReportDump cannot blame this write for an error left by an earlier call.
    errno = 0;
    ReportDump("SaveIcomp", WriteAll(fd, buf.data(), buf.size()), buf.size());
}

void AbstractTarget::SaveIxyz(int fd) const
{
    // The coordinates are gathered into one packed array, so no other dipole fields reach the
    // file; the values keep the machine's own byte order.
    std::vector<short int> buf;
    buf.reserve(3 * target.size());
    for (const DipoleIndexed& d : target)
        for (size_t k = 0; k < 3; ++k) buf.push_back(d[k]);
    errno = 0;
    ReportDump("SaveIxyz", WriteAll(fd, buf.data(), buf.size() * sizeof(short int)), buf.size() * sizeof(short int));
}

void AbstractTarget::SaveAngles(int fd) const
{
    // Triples follow the orientation table, not the dipole list: with 8-byte doubles, the
    // orientation for angle index k starts at byte 24 * k.
    std::vector<double> buf;
    buf.reserve(3 * angles.size());
    for (const Vect3<double>& a : angles)
        for (size_t k = 0; k < 3; ++k) buf.push_back(a[k]);
    errno = 0;
    ReportDump("SaveAngles", WriteAll(fd, buf.data(), buf.size() * sizeof(double)), buf.size() * sizeof(double));
}

void AbstractTarget::SaveUnreducedIcomp(int fd) const
{
    // Zero filling supplies the 0 0 0 of cells without a dipole. The cast comes before the
    // multiplication so that 3 * nat is computed as size_t and not in 32 bits.
    std::vector<unsigned char> buf(3 * static_cast<size_t>(core.nat), 0);
    size_t outside = 0;
    // target[i] below is not range checked, so nat0 must not exceed the length of the dipole list.
    for (uint32_t i = 0; i < core.nat0; ++i) {
        // Addresses are taken relative to (1, 1, 1). In a box of 2 x 3 x 4 cells, point (2, 1, 3)
        // has address ((2 - 1) * 3 + 0) * 4 + 2 = 14 and fills bytes 42 to 44.
        const int cell = GetDipoleRelativeLinearAddress(static_cast<int>(i), true);
        // A dipole whose point is not a cell of the box (the dumps were asked
        // for before the dipoles were shifted to their cells) has no place.
        if (cell < 0 || static_cast<uint32_t>(cell) >= core.nat) {
            ++outside;
            continue;
        }
        const DipoleIndexed& d = target[i];
        unsigned char* p = &buf[3 * static_cast<size_t>(cell)];
        p[0] = d.mx;
        p[1] = d.my;
        p[2] = d.mz;
    }
    if (outside > 0)
        Message("AbstractTarget::SaveUnreducedIcomp. %zu of %u dipoles lie outside the lattice box and are left out.\n",
                outside, static_cast<unsigned>(core.nat0));
    errno = 0;
    ReportDump("SaveUnreducedIcomp", WriteAll(fd, buf.data(), buf.size()), buf.size());
}
