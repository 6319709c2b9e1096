/*
 * Builds 3x3 matrices, applies them to column vectors and chains them into one transformation. A
 * rotation starts from the unit matrix and overwrites the four elements of the plane it turns.
 * Products are formed in a new object, which lets the in-place forms use the matrix as operand and
 * destination at once. In a product the right-hand factor acts on a vector first.
 */
#ifndef GENERAL_MATC3_H
#define GENERAL_MATC3_H

#include <cmath>

#include "General/Axis.h"
#include "General/Vect3.h"

// A 3x3 matrix stored row by row. Rotation(a, phi) turns a vector by -phi
// about axis a, i.e. it expresses a vector in a frame turned by +phi.
template <class T> class Matc3 {
public:
    T data[3][3];
    static const size_t mySize = 3;

    Matc3() { Clear(); }
    // No Clear is needed, since Rotation begins with Unity, which sets all nine elements.
    Matc3(Axis a, const T& angle) { Rotation(a, angle); }
    Matc3(const Matc3& m) { Copy(m); }
    Matc3& operator=(const Matc3& m)
    {
        Copy(m);
        return *this;
    }
    virtual ~Matc3() {}

    void Clear()
    {
        for (auto& row : data)
            for (auto& e : row) e = T();
    }
    void Copy(const Matc3& m)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) data[i][j] = m.data[i][j];
    }
    Matc3& Unity()
    {
        Clear();
        data[0][0] = data[1][1] = data[2][2] = T(1);
        return *this;
    }
    T& Data(size_t i, size_t j) { return data[i][j]; }
    const T& Data(size_t i, size_t j) const { return data[i][j]; }
    Matc3& Set(const T& a11, const T& a12, const T& a13, const T& a21, const T& a22, const T& a23, const T& a31,
               const T& a32, const T& a33)
    {
        data[0][0] = a11;
        data[0][1] = a12;
        data[0][2] = a13;
        data[1][0] = a21;
        data[1][1] = a22;
        data[1][2] = a23;
        data[2][0] = a31;
        data[2][1] = a32;
        data[2][2] = a33;
        return *this;
    }

    Vect3<T> operator*(const Vect3<T>& v) const
    {
        Vect3<T> r;
        for (int i = 0; i < 3; ++i)
            r.data[i] = data[i][0] * v.data[0] + data[i][1] * v.data[1] + data[i][2] * v.data[2];
        return r;
    }
    Matc3 operator*(const Matc3& m) const
    {
        Matc3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.data[i][j] = data[i][0] * m.data[0][j] + data[i][1] * m.data[1][j] + data[i][2] * m.data[2][j];
        return r;
    }
    // this becomes this x m.
    Matc3 LeftInPlace(const Matc3& m)
    {
        // The product is complete in a temporary before Copy overwrites the elements it was read
        // from. Applied to a vector, m now acts before the old matrix.
        Copy(*this * m);
        return *this;
    }
    // this becomes m x this.
    Matc3 RightInPlace(const Matc3& m)
    {
        // Here m acts after the old matrix. The return value is a separate copy, so changing it
        // leaves this object alone.
        Copy(m * *this);
        return *this;
    }
    T Det() const
    {
        // Expansion along the first row; for a rotation about x with c = 0.6 and s = 0.8 it gives
        // 0.36 + 0.64 = 1.
        return data[0][0] * (data[1][1] * data[2][2] - data[1][2] * data[2][1]) -
               data[0][1] * (data[1][0] * data[2][2] - data[1][2] * data[2][0]) +
               data[0][2] * (data[1][0] * data[2][1] - data[1][1] * data[2][0]);
    }

    // The angle is in radians, as std::cos and std::sin expect.
    Matc3& Rotation(Axis a, const T& angle) { return Rotation(a, std::cos(angle), std::sin(angle)); }
    // Takes c and s as given, so the result keeps lengths only if c*c + s*s is 1. About z with c =
    // 0 and s = 1, (1, 0, 0) becomes (0, -1, 0).
    Matc3& Rotation(Axis a, const T& c, const T& s)
    {
        Unity();
        switch (a) {
        case AxisX:
            data[1][1] = c;
            data[1][2] = s;
            data[2][1] = -s;
            data[2][2] = c;
            break;
        case AxisY:
            data[0][0] = c;
            data[0][2] = -s;
            data[2][0] = s;
            data[2][2] = c;
            break;
        case AxisZ:
            data[0][0] = c;
            data[0][1] = s;
            data[1][0] = -s;
            data[1][1] = c;
            break;
        // No axis means no turn: the unit matrix stays.
        case AxisEnd:
            break;
        }
        return *this;
    }
};

#endif
