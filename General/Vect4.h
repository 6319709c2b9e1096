/*
 * Four components with a scalar product, exact equality and a lexicographic order that agrees with
 * it.
 */
#ifndef GENERAL_VECT4_H
#define GENERAL_VECT4_H

#include "General/BasicVect.h"

template <class T> class Vect4 : public BasicVect<4, T> {
public:
    using BasicVect<4, T>::data;
    Vect4() {}
    Vect4(const T& a, const T& b, const T& c, const T& d) { Set(a, b, c, d); }
    Vect4& Set(const T& a, const T& b, const T& c, const T& d)
    {
        data[0] = a;
        data[1] = b;
        data[2] = c;
        data[3] = d;
        return *this;
    }
    using BasicVect<4, T>::Set;
    T Scalar(const Vect4& v) const
    {
        /* Summed in T, unlike the Vect3 product, so the range of T limits the components. */
        return data[0] * v.data[0] + data[1] * v.data[1] + data[2] * v.data[2] + data[3] * v.data[3];
    }
    bool operator<(const Vect4& v) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != v.data[i]) return data[i] < v.data[i];
        /* Equal vectors are not less than each other, as sorted containers require. */
        return false;
    }
    bool operator==(const Vect4& v) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != v.data[i]) return false;
        return true;
    }
};

#endif
