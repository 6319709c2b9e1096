#ifndef FFTKIT_PACKEDCOMPLEX_H
#define FFTKIT_PACKEDCOMPLEX_H

// A complex value held in one SSE2 register (re in the low lane, im in the
// high lane) for the butterflies, with a plain fallback. Every operation
// does, lane by lane, exactly the double operations of the written-out
// formulas, so both forms give the same bits.

#include "General/Complex.h"

#if defined(__SSE2__)
#include <emmintrin.h>

struct PackedComplex {
    __m128d v;

    static PackedComplex Load(const Complex* p) { return {_mm_loadu_pd(&p->re)}; }
    void Store(Complex* p) const { _mm_storeu_pd(&p->re, v); }
    static PackedComplex Both(double d) { return {_mm_set1_pd(d)}; }
    static PackedComplex Of(double re, double im) { return {_mm_set_pd(im, re)}; }
    double Re() const { return _mm_cvtsd_f64(v); }
    double Im() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

    PackedComplex operator+(PackedComplex b) const { return {_mm_add_pd(v, b.v)}; }
    PackedComplex operator-(PackedComplex b) const { return {_mm_sub_pd(v, b.v)}; }
    PackedComplex operator*(PackedComplex b) const { return {_mm_mul_pd(v, b.v)}; }
    // i times the value: (-im, re).
    PackedComplex TimesI() const
    {
        const __m128d swapped = _mm_shuffle_pd(v, v, 1);
        return {_mm_xor_pd(swapped, _mm_set_pd(0.0, -0.0))};
    }
    // The value with its parts exchanged: (im, re).
    PackedComplex Swapped() const { return {_mm_shuffle_pd(v, v, 1)}; }
    // (a.im, b.re).
    static PackedComplex ImRe(PackedComplex a, PackedComplex b) { return {_mm_shuffle_pd(a.v, b.v, 1)}; }
};

#else

struct PackedComplex {
    double re, im;

    static PackedComplex Load(const Complex* p) { return {p->re, p->im}; }
    void Store(Complex* p) const { p->set(re, im); }
    static PackedComplex Both(double d) { return {d, d}; }
    static PackedComplex Of(double r, double i) { return {r, i}; }
    double Re() const { return re; }
    double Im() const { return im; }

    PackedComplex operator+(PackedComplex b) const { return {re + b.re, im + b.im}; }
    PackedComplex operator-(PackedComplex b) const { return {re - b.re, im - b.im}; }
    PackedComplex operator*(PackedComplex b) const { return {re * b.re, im * b.im}; }
    PackedComplex TimesI() const { return {-im, re}; }
    PackedComplex Swapped() const { return {im, re}; }
    static PackedComplex ImRe(PackedComplex a, PackedComplex b) { return {a.im, b.re}; }
};

#endif

// A twiddle factor (cr, ci) prepared for multiplication: (x, y) times it is
// (x cr - y ci, y cr + x ci).
struct PackedFactor {
    PackedComplex both;  // (cr, cr)
    PackedComplex cross; // (-ci, ci)

    static PackedFactor Of(const Complex& c) { return {PackedComplex::Both(c.re), PackedComplex::Of(-c.im, c.im)}; }
    PackedComplex Apply(PackedComplex x) const { return x * both + x.Swapped() * cross; }
};

#endif
