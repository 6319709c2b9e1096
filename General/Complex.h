#ifndef GENERAL_COMPLEX_H
#define GENERAL_COMPLEX_H

#include <cmath>

// A plain complex value: re then im, no padding, so arrays of it can be
// handed to transform engines as interleaved doubles.
class Complex {
public:
    double re;
    double im;

    Complex() : re(0.0), im(0.0) {}
    Complex(double r, double i) : re(r), im(i) {}

    Complex& set(double r, double i)
    {
        re = r;
        im = i;
        return *this;
    }
    void clear() { re = im = 0.0; }

    Complex operator*(const Complex& b) const { return Complex(re * b.re - im * b.im, re * b.im + im * b.re); }
    Complex operator*(double d) const { return Complex(re * d, im * d); }
    Complex operator+(const Complex& b) const { return Complex(re + b.re, im + b.im); }
    Complex operator-(const Complex& b) const { return Complex(re - b.re, im - b.im); }
    Complex operator-() const { return Complex(-re, -im); }
    Complex operator/(double d) const { return Complex(re / d, im / d); }
    Complex& operator+=(const Complex& b)
    {
        re += b.re;
        im += b.im;
        return *this;
    }
    Complex& operator-=(const Complex& b)
    {
        re -= b.re;
        im -= b.im;
        return *this;
    }
    Complex& operator*=(const Complex& b)
    {
        *this = *this * b;
        return *this;
    }
    // Scales both parts in place and returns a copy of the result.
    Complex operator*=(double d)
    {
        re *= d;
        im *= d;
        return *this;
    }
    bool operator==(const Complex& b) const { return re == b.re && im == b.im; }
    bool operator!=(const Complex& b) const { return !(*this == b); }

    double modSquared() const { return re * re + im * im; }
    double mod() const { return std::sqrt(modSquared()); }
    double arg() const { return std::atan2(im, re); }
    Complex conjg() const { return Complex(re, -im); }
    // A new value with only the imaginary part scaled; the object is unchanged.
    Complex MultIm(double d) const { return Complex(re, im * d); }
    Complex MultRe(double d) const { return Complex(re * d, im); }
};

inline Complex operator*(double d, const Complex& c) { return c * d; }

#endif
