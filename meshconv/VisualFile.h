#ifndef MESHCONV_VISUALFILE_H
#define MESHCONV_VISUALFILE_H

#include <cstddef>
#include <string>
#include <vector>

#include "General/Reference.h"
#include "General/Vect2.h"
#include "General/Vect3.h"
#include "General/Vect4.h"

// A polygonal graphics model and the dipole lattice made from it. Each file
// type derives from this class; the model grows with every successful Read,
// the lattice is computed once (Prepare) and kept.
class VisualFile {
public:
    // A vertex (in cor3) or a face. For a vertex `value` is its position;
    // for a face the 0-based cor3 indices of its corners, held as doubles,
    // `order` the corners read and `material` a material number.
    template <class T> class Item {
    public:
        Item(const T& v, T n, T vt, T a, int o, int m)
            : value(v, v, v), normal(n, n, n), tex_uv(vt, vt), area(a), order(o), material(m)
        {
        }
        virtual ~Item() {}

        Vect3<T>& Value() { return value; }
        Vect3<T>& Normal() { return normal; }
        Vect2<T>& TexUv() { return tex_uv; }
        T& Area() { return area; }
        int& Order() { return order; }
        int& Material() { return material; }

        Vect3<T> value;
        Vect3<T> normal;
        Vect2<T> tex_uv;
        T area;
        int order;
        int material;
    };

    // Per-face corner attributes: one material number and one normal for
    // each of the three corners.
    class ItemVertex {
    public:
        explicit ItemVertex(int m) : material(m, m, m), normal(3) {}
        virtual ~ItemVertex() {}

        Vect3<int>& Material() { return material; }
        // Range-checked: index 0 to 2.
        Vect3<double>& Normal(size_t index) { return normal.at(index); }

        Vect3<int> material;
        std::vector<Vect3<double>> normal;
    };

    class ItemMaterial {
    public:
        ItemMaterial(const std::string& s, double c) : name(s), rgba(c, c, c, c) {}
        virtual ~ItemMaterial() {}

        std::string& Name() { return name; }
        Vect4<double>& Rgba() { return rgba; }

        std::string name;
        Vect4<double> rgba; // red, green, blue, alpha
    };

    class ItemLine {
    public:
        ItemLine(int d, int m, int p) : dex(d), material(m), prune(p) {}
        virtual ~ItemLine() {}

        int& Dex() { return dex; }
        int& Material() { return material; }
        int& Prune() { return prune; }

        int dex;
        int material;
        int prune;
    };

    VisualFile() : bPrepared(false), windowed(false), windowLo{0, 0, 0}, windowHi{0, 0, 0} {}
    virtual ~VisualFile() {}
    VisualFile(const VisualFile&) = delete;
    VisualFile& operator=(const VisualFile&) = delete;

    // Adds the model stored in the file; true on success.
    virtual bool Read(const std::string& FileName) = 0;
    // Whether the type has a reader at all (a placeholder type has none).
    virtual bool HasReader() const { return true; }
    // Writing models back is not provided: false for every type.
    virtual bool Write(const std::string& FileName) = 0;
    // Writes the model's lattice as a shape file (preparing it first when
    // needed); true on success.
    virtual bool VoxlatWrite(const std::string& FileName) = 0;

    // Computes the lattice without writing a file, once; later calls keep it.
    // Returns whether the lattice is there.
    bool PrepareLattice() { return bPrepared || Prepare(); }
    // Before the lattice is prepared: only the points with lo[k] <= index <=
    // hi[k] on every axis are computed and kept, so that a model far larger
    // than the region a caller can use costs that region only. The indices
    // and the points kept are those the whole lattice has there.
    void SetWindow(const int lo[3], const int hi[3])
    {
        windowed = true;
        for (int k = 0; k < 3; ++k) {
            windowLo[k] = lo[k];
            windowHi[k] = hi[k];
        }
    }
    bool IsPrepared() const { return bPrepared; }
    // The box of lattice indices that every point of the lattice lies in,
    // both ends included, found from the vertices alone (nothing is
    // voxelized): lo > hi on an axis when the lattice can hold no point.
    // False when the type cannot tell (the default).
    virtual bool LatticeBox(int lo[3], int hi[3]) const
    {
        (void)lo;
        (void)hi;
        return false;
    }
    // Why the lattice can hold no point of the model as it is now (a vertex
    // coordinate that is not finite, a span beyond the lattice), as a clause
    // without a line end; empty when it can or the type cannot tell.
    virtual std::string LatticeRefusal() const { return std::string(); }

    // Component-wise minimum, mean and maximum of the vertex coordinates.
    // Without vertices: 1e30, 0 and -1e30.
    void ValueLimits(Vect3<double>& mins, Vect3<double>& aves, Vect3<double>& maxs) const;
    // Multiplies every vertex coordinate by factor (the samples, 1.1 model
    // units apart, then lie 1.1 / factor original units apart). Call before
    // the lattice is prepared.
    void Scale(double factor);

    // The lattice points found inside the model, in the order found.
    size_t GetIxyzSize() const { return ixyz.size(); }
    // Point i, i below GetIxyzSize() (checked; a bad index is a range error).
    Vect3<short> Ixyz(size_t i) const { return ixyz.at(i); }

    std::vector<Reference<Item<double>>> cor3; // vertices in reading order

protected:
    // Computes ixyz; returns bPrepared.
    virtual bool Prepare() = 0;

    std::vector<Vect3<short>> ixyz;
    bool bPrepared;
    bool windowed;
    int windowLo[3], windowHi[3];
};

#endif
