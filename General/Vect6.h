#ifndef GENERAL_VECT6_H
#define GENERAL_VECT6_H

#include "General/BasicVect.h"
#include "General/Vect3.h"

// Six components: a pair of 3-vectors, or a lattice box in the interleaved
// order x min, x max, y min, y max, z min, z max.
template <class T> class Vect6 : public BasicVect<6, T> {
public:
    using BasicVect<6, T>::data;
    Vect6() {}
    Vect6(const T& a, const T& b, const T& c, const T& d, const T& e, const T& f) { Set(a, b, c, d, e, f); }
    Vect6& Set(const T& a, const T& b, const T& c, const T& d, const T& e, const T& f)
    {
        data[0] = a;
        data[1] = b;
        data[2] = c;
        data[3] = d;
        data[4] = e;
        data[5] = f;
        return *this;
    }
    using BasicVect<6, T>::Set;
    Vect3<T> GetPos() const { return Vect3<T>(data[0], data[1], data[2]); }
    Vect3<T> GetVel() const { return Vect3<T>(data[3], data[4], data[5]); }
};

#endif
