#ifndef SHAPEGEN_DIPOLE_H
#define SHAPEGEN_DIPOLE_H

#include <cstddef>
#include <cstdio>

#include "General/TextBuffer.h"
#include "General/Vect3.h"

// A lattice point of three signed 16-bit coordinates.
class Dipole : public Vect3<short int> {
public:
    Dipole() {}
    Dipole(short int x, short int y, short int z) : Vect3<short int>(x, y, z) {}
    explicit Dipole(const Vect3<short int>& p) : Vect3<short int>(p) {}

protected:
    explicit Dipole(Unset u) : Vect3<short int>(u) {}

public:
    Vect3<short int> GetPoint() const { return *this; }
    Vect3<short int>& GetModifiablePoint() { return *this; }
    Vect3<double> GetRealPoint() const { return Vect3<double>(data[0], data[1], data[2]); }
    short int X() const { return data[0]; }
    short int Y() const { return data[1]; }
    short int Z() const { return data[2]; }
};

// A lattice point with one composition index (counted from 1) for each of
// the x, y and z components of the material tensor.
class DipoleMaterial : public Dipole {
public:
    unsigned char mx, my, mz;

    DipoleMaterial() : mx(1), my(1), mz(1) {}
    // Coordinates are truncated toward zero.
    DipoleMaterial(double x, double y, double z, unsigned char imx, unsigned char imy, unsigned char imz)
        : Dipole(static_cast<short int>(x), static_cast<short int>(y), static_cast<short int>(z)), mx(imx), my(imy),
          mz(imz)
    {
    }
    DipoleMaterial(const Vect3<short int>& p, const Vect3<unsigned char>& m)
        : Dipole(p), mx(m.data[0]), my(m.data[1]), mz(m.data[2])
    {
    }

protected:
    explicit DipoleMaterial(Unset u) : Dipole(u) {}

public:
    Vect3<unsigned char> GetMaterial() const { return Vect3<unsigned char>(mx, my, mz); }
    void SetMaterial(const Vect3<unsigned char>& m) { SetMaterial(m.data[0], m.data[1], m.data[2]); }
    void SetMaterial(unsigned char imx, unsigned char imy, unsigned char imz)
    {
        mx = imx;
        my = imy;
        mz = imz;
    }
};

// A dipole with its angle index: the position in the target's orientation
// table of the particle it belongs to, -1 for none. Dipoles compare by their
// point alone, so an ordered set holds one dipole per lattice point.
class DipoleIndexed : public DipoleMaterial {
public:
    short int index;

    // Leaves every field unset: a vector of dipoles can then be sized
    // without a pass over its memory, and the threads of the scan fill their
    // own parts of it (each touching its own pages). Give a dipole its
    // point, material and index before reading it.
    DipoleIndexed() : DipoleMaterial(Unset()) {}
    DipoleIndexed(double x, double y, double z, short int idx, unsigned char imx, unsigned char imy, unsigned char imz)
        : DipoleMaterial(x, y, z, imx, imy, imz), index(idx)
    {
    }
    DipoleIndexed(const Vect3<short int>& p, short int idx, const Vect3<unsigned char>& m)
        : DipoleMaterial(p, m), index(idx)
    {
    }
    explicit DipoleIndexed(const Vect3<short int>& p) : DipoleMaterial(p, Vect3<unsigned char>(1, 1, 1)), index(-1) {}

    short int GetIndex() const { return index; }
    void SetIndex(short int idx) { index = idx; }

    // One dipole line of the shape file: running number, point, the three
    // composition indices and the angle index.
    // "%6zu %5d %5d %5d %3u %3u %3u %4d\n"
    void Save(size_t number, FILE* f) const
    {
        char line[lineRoom];
        std::fwrite(line, 1, static_cast<size_t>(FormatLine(line, number) - line), f);
    }
    void Save(size_t number, TextBuffer& out) const { out.Commit(FormatLine(out.Room(lineRoom), number)); }

    // Enough for the widest line.
    static const size_t lineRoom = 128;
    // The shortest line: every field at its width, the blanks and the line
    // end.
    static const size_t shortestLine = 6 + 3 * (1 + 5) + 3 * (1 + 3) + 1 + 4 + 1;
    // Writes the line at p (lineRoom characters) and returns its end.
    char* FormatLine(char* p, size_t number) const
    {
        p = FormatUnsigned(p, number, 6);
        *p++ = ' ';
        p = FormatInt(p, data[0], 5);
        *p++ = ' ';
        p = FormatInt(p, data[1], 5);
        *p++ = ' ';
        p = FormatInt(p, data[2], 5);
        *p++ = ' ';
        p = FormatUnsigned(p, mx, 3);
        *p++ = ' ';
        p = FormatUnsigned(p, my, 3);
        *p++ = ' ';
        p = FormatUnsigned(p, mz, 3);
        *p++ = ' ';
        p = FormatInt(p, index, 4);
        *p++ = '\n';
        return p;
    }
};

#endif
