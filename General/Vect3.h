/*
 * Arithmetic, comparison and geometry on three components held in the BasicVect base. The plain
 * operators build new vectors, while the compound assignments, Min, Max, Ortify and the two cycles
 * change this one. Scalar products and projections are summed in double whatever T is.
 * ProjectionSquared serves Projection and ToSpherical, and the component extremes serve the index
 * lookups.
 */
#ifndef GENERAL_VECT3_H
#define GENERAL_VECT3_H

#include <cmath>

#include "General/BasicVect.h"
#include "General/Definitions.h"

// A 3-component vector. Members return new values unless they say "in place".
template <class T> class Vect3 : public BasicVect<3, T> {
public:
    using BasicVect<3, T>::data;

    Vect3() {}
    explicit Vect3(typename BasicVect<3, T>::Unset u) : BasicVect<3, T>(u) {}
    Vect3(const T& a, const T& b, const T& c) { Set(a, b, c); }
    // Explicit because the cast can lose information: 2.7 becomes 2 in an integer vector.
    template <class U> explicit Vect3(const Vect3<U>& v)
    {
        Set(static_cast<T>(v.data[0]), static_cast<T>(v.data[1]), static_cast<T>(v.data[2]));
    }

    // Takes copies: a caller may pass this vector's own components.
    Vect3& Set(T a, T b, T c)
    {
        data[0] = a;
        data[1] = b;
        data[2] = c;
        return *this;
    }
    // i is not checked and must be 0, 1 or 2.
    Vect3& Set(const T& v, size_t i)
    {
        data[i] = v;
        return *this;
    }

    T& x() { return data[0]; }
    T& y() { return data[1]; }
    T& z() { return data[2]; }
    const T& x() const { return data[0]; }
    const T& y() const { return data[1]; }
    const T& z() const { return data[2]; }

    Vect3 operator+(const Vect3& v) const
    {
        return Vect3(data[0] + v.data[0], data[1] + v.data[1], data[2] + v.data[2]);
    }
    Vect3 operator-(const Vect3& v) const
    {
        return Vect3(data[0] - v.data[0], data[1] - v.data[1], data[2] - v.data[2]);
    }
    Vect3 operator-() const { return Vect3(-data[0], -data[1], -data[2]); }
    Vect3 operator*(const T& s) const { return Vect3(data[0] * s, data[1] * s, data[2] * s); }
    Vect3 operator/(const T& s) const { return Vect3(data[0] / s, data[1] / s, data[2] / s); }
    // Cross product.
    Vect3 operator*(const Vect3& v) const
    {
        // Right-handed: (1, 0, 0) * (0, 1, 0) gives (0, 0, 1), and swapping the operands flips the
        // sign.
        return Vect3(data[1] * v.data[2] - data[2] * v.data[1], data[2] * v.data[0] - data[0] * v.data[2],
                     data[0] * v.data[1] - data[1] * v.data[0]);
    }
    Vect3 Magnify(const Vect3& f) const { return Vect3(data[0] * f.data[0], data[1] * f.data[1], data[2] * f.data[2]); }

    template <class U> double Scalar(const Vect3<U>& v) const
    {
        // Each factor is widened before the multiplication, so products of large integer
        // components do not overflow T.
        return static_cast<double>(data[0]) * static_cast<double>(v.data[0]) +
               static_cast<double>(data[1]) * static_cast<double>(v.data[1]) +
               static_cast<double>(data[2]) * static_cast<double>(v.data[2]);
    }
    // p must point to at least three readable elements.
    template <class U> double Scalar(const U* p) const
    {
        return static_cast<double>(data[0]) * static_cast<double>(p[0]) +
               static_cast<double>(data[1]) * static_cast<double>(p[1]) +
               static_cast<double>(data[2]) * static_cast<double>(p[2]);
    }

    // Returns a copy of the changed vector, so a further assignment to the result leaves this
    // vector alone.
    Vect3 operator+=(const Vect3& v)
    {
        for (int i = 0; i < 3; ++i) data[i] += v.data[i];
        return *this;
    }
    Vect3 operator-=(const Vect3& v)
    {
        for (int i = 0; i < 3; ++i) data[i] -= v.data[i];
        return *this;
    }
    // s is read again for each component, so it must not refer to a component of this vector; the
    // same holds for division.
    Vect3 operator*=(const T& s)
    {
        for (int i = 0; i < 3; ++i) data[i] *= s;
        return *this;
    }
    Vect3 operator/=(const T& s)
    {
        for (int i = 0; i < 3; ++i) data[i] /= s;
        return *this;
    }

    // Divides by the vector's own length, so a zero vector has no valid result here or in Ort.
    void Ortify() { *this /= this->Mod(); }
    Vect3 Ort() const { return *this / this->Mod(); }

    // In place (x, y, z) -> (y, z, x); returns the new value, negated on request.
    Vect3 CycleMeUp(bool negate)
    {
        const T a = data[0], b = data[1], c = data[2];
        Set(b, c, a);
        // Only the returned copy is negated: (1, 2, 3) is stored as (2, 3, 1) in either case, and
        // the caller gets (-2, -3, -1) when negate is set.
        return negate ? -*this : *this;
    }
    // In place (x, y, z) -> (z, x, y); returns the new value, negated on request.
    Vect3 CycleMeDown(bool negate)
    {
        const T a = data[0], b = data[1], c = data[2];
        Set(c, a, b);
        return negate ? -*this : *this;
    }

    // Works on each component alone, so the result may equal neither input: (1, 5, 3) with (4, 2,
    // 3) becomes (1, 2, 3). A NaN in v fails the comparison and changes nothing.
    void Min(const Vect3& v)
    {
        for (int i = 0; i < 3; ++i)
            if (v.data[i] < data[i]) data[i] = v.data[i];
    }
    void Max(const Vect3& v)
    {
        for (int i = 0; i < 3; ++i)
            if (data[i] < v.data[i]) data[i] = v.data[i];
    }
    double MinComponent() const { return min_(min_(data[0], data[1]), data[2]); }
    double MaxComponent() const { return max_(max_(data[0], data[1]), data[2]); }
    size_t MaxIndex() const
    {
        const double m = MaxComponent();
        // Exact comparison works because m is one of these components converted the same way. Ties
        // go to the lowest index: (4, 7, 7) gives 1.
        if (static_cast<double>(data[0]) == m) return 0;
        if (static_cast<double>(data[1]) == m) return 1;
        return 2;
    }
    size_t MinIndex() const
    {
        const double m = MinComponent();
        if (static_cast<double>(data[0]) == m) return 0;
        if (static_cast<double>(data[1]) == m) return 1;
        return 2;
    }

    // Squared length after dropping axis i: for (3, 4, 12) and i = 2 it is 9 + 16 = 25.
    double ProjectionSquared(size_t i) const
    {
        double s = 0.0;
        for (size_t k = 0; k < 3; ++k)
            if (k != i) s += static_cast<double>(data[k]) * static_cast<double>(data[k]);
        return s;
    }
    double Projection(size_t i) const { return std::sqrt(ProjectionSquared(i)); }

    // Neither vector may be zero. Rounding can leave the quotient slightly outside [-1, 1], which
    // matters to a caller that passes it to acos.
    double GetCosAngle(const Vect3& v) const
    {
        return Scalar(v) /
               (std::sqrt(static_cast<double>(this->ModSquared())) * std::sqrt(static_cast<double>(v.ModSquared())));
    }
    double GetAngle(const Vect3& v) const
    {
        const Vect3 c = *this * v;
        // atan2 needs no normalized vectors and stays accurate near 0 and pi, where acos loses
        // digits. The result lies in [0, pi]: (1, 0, 0) and (0, 2, 0) give atan2(2, 0), a right
        // angle.
        return std::atan2(std::sqrt(static_cast<double>(c.ModSquared())), Scalar(v));
    }
    // (r, phi, theta) with theta the elevation above the xy-plane.
    Vect3 ToSpherical() const
    {
        const double r = std::sqrt(static_cast<double>(this->ModSquared()));
        const double phi = std::atan2(static_cast<double>(data[1]), static_cast<double>(data[0]));
        // atan2 also handles points on the z axis, where a quotient would divide by zero: (0, 0,
        // 5) gives theta = pi/2 and phi = 0.
        const double theta = std::atan2(static_cast<double>(data[2]), std::sqrt(ProjectionSquared(2)));
        return Vect3(static_cast<T>(r), static_cast<T>(phi), static_cast<T>(theta));
    }

    bool operator==(const Vect3& v) const
    {
        return data[0] == v.data[0] && data[1] == v.data[1] && data[2] == v.data[2];
    }
    bool operator!=(const Vect3& v) const { return !(*this == v); }
    // Lexicographic on (x, y, z): the order of every set of dipoles.
    bool operator<(const Vect3& v) const
    {
        if (data[0] != v.data[0]) return data[0] < v.data[0];
        if (data[1] != v.data[1]) return data[1] < v.data[1];
        return data[2] < v.data[2];
    }
};

#endif
