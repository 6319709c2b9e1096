/*
 * A two-component vector on top of BasicVect, whose sum and difference are new values.
 */
#ifndef GENERAL_VECT2_H
#define GENERAL_VECT2_H

#include "General/BasicVect.h"

template <class T> class Vect2 : public BasicVect<2, T> {
public:
    Vect2() {}
    Vect2(const T& a, const T& b) { Set(a, b); }
    /* b is read after data[0] is written, so it must not refer to that component. */
    Vect2& Set(const T& a, const T& b)
    {
        this->data[0] = a;
        this->data[1] = b;
        return *this;
    }
    using BasicVect<2, T>::Set;
    Vect2 operator-(const Vect2& v) const { return Vect2(this->data[0] - v.data[0], this->data[1] - v.data[1]); }
    Vect2 operator+(const Vect2& v) const { return Vect2(this->data[0] + v.data[0], this->data[1] + v.data[1]); }
};

#endif
