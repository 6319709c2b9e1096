// The shape file and the raw dumps of a target.
#include <cstdio>
#include <cstring>
#include <vector>

#include "General/Messages.h"
#include "shapegen/AbstractTarget.h"
#include "shapegen/DescriptorIo.h"

bool AbstractTarget::Save(const char* fileName) const
{
    FILE* f = std::fopen(fileName, "w");
    if (f == nullptr) {
        Message("AbstractTarget::Save. Cannot open file %s.\n", fileName);
        return false;
    }
    std::fprintf(f, ">%s\n", headings.c_str());
    std::fprintf(f, "%zu = NAT\n", target.size());
    std::fprintf(f, "   %10.6lf%10.6lf%10.6lf = A_1 vector\n", core.a1[0], core.a1[1], core.a1[2]);
    std::fprintf(f, "   %10.6lf%10.6lf%10.6lf = A_2 vector\n", core.a2[0], core.a2[1], core.a2[2]);
    std::fprintf(f, "   %10.6lf%10.6lf%10.6lf = lattice spacings (d_x,d_y,d_z)/d\n", core.dx[0], core.dx[1],
                 core.dx[2]);
    std::fprintf(f, "   %10.6lf%10.6lf%10.6lf = lattice offset x0(1-3) = (x_TF,y_TF,z_TF)/d for dipole 0 0 0\n",
                 core.x0[0], core.x0[1], core.x0[2]);
    std::fprintf(f, "     JA  IX  IY  IZ ICOMP(x,y,z)\n");
    for (size_t i = 0; i < target.size(); ++i) target[i].Save(i, f);

    // A full disk shows up in the stream's error flag or when the last
    // buffer is flushed on closing; either way the file is not whole.
    const bool written = std::ferror(f) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        Message("AbstractTarget::Save. Cannot write file %s.\n", fileName);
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
    WriteAll(fd, buf.data(), buf.size());
}

void AbstractTarget::SaveIxyz(int fd) const
{
    std::vector<short int> buf;
    buf.reserve(3 * target.size());
    for (const DipoleIndexed& d : target)
        for (size_t k = 0; k < 3; ++k) buf.push_back(d[k]);
    WriteAll(fd, buf.data(), buf.size() * sizeof(short int));
}

void AbstractTarget::SaveAngles(int fd) const
{
    std::vector<double> buf;
    buf.reserve(3 * angles.size());
    for (const Vect3<double>& a : angles)
        for (size_t k = 0; k < 3; ++k) buf.push_back(a[k]);
    WriteAll(fd, buf.data(), buf.size() * sizeof(double));
}

void AbstractTarget::SaveUnreducedIcomp(int fd) const
{
    std::vector<unsigned char> buf(3 * static_cast<size_t>(core.nat), 0);
    size_t outside = 0;
    for (uint32_t i = 0; i < core.nat0; ++i) {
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
    WriteAll(fd, buf.data(), buf.size());
}
