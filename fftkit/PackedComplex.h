#ifndef FFTKIT_PACKEDCOMPLEX_H
#define FFTKIT_PACKEDCOMPLEX_H

// Complex values held in vector registers for the butterflies: one value in
// an SSE2 register (re in the low lane, im in the high lane); where the
// unit is compiled for AVX, the values of two transforms in one AVX
// register; and where it is compiled for AVX-512, those of four in one
// AVX-512 register. Every operation does, lane by lane, exactly the double
// operations of the written-out formulas (no fused multiply-add), so every
// form gives the same bits.
//
// The types live in an inline namespace named after the instruction set, so
// that units compiled for different sets never share an inline function.

#include "General/Complex.h"

#if defined(__AVX512F__)
#include <immintrin.h>
#define GPFA_ISA isa_avx512
#elif defined(__AVX__)
#include <immintrin.h>
#define GPFA_ISA isa_avx
#elif defined(__SSE2__)
#include <emmintrin.h>
#define GPFA_ISA isa_sse2
#else
#define GPFA_ISA isa_plain
#endif

namespace gpfa {
inline namespace GPFA_ISA {

#if defined(__SSE2__)

struct PackedComplex {
    __m128d v;

    static PackedComplex Load(const Complex* p) { return {_mm_loadu_pd(&p->re)}; }
    void Store(Complex* p) const { _mm_storeu_pd(&p->re, v); }
    static PackedComplex Both(double d) { return {_mm_set1_pd(d)}; }
    static PackedComplex Of(double re, double im) { return {_mm_set_pd(im, re)}; }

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
    void Store(Complex* p) const
    {
        p->re = re;
        p->im = im;
    }
    static PackedComplex Both(double d) { return {d, d}; }
    static PackedComplex Of(double r, double i) { return {r, i}; }

    PackedComplex operator+(PackedComplex b) const { return {re + b.re, im + b.im}; }
    PackedComplex operator-(PackedComplex b) const { return {re - b.re, im - b.im}; }
    PackedComplex operator*(PackedComplex b) const { return {re * b.re, im * b.im}; }
    PackedComplex TimesI() const { return {-im, re}; }
    PackedComplex Swapped() const { return {im, re}; }
    static PackedComplex ImRe(PackedComplex a, PackedComplex b) { return {a.im, b.re}; }
};

#endif

#if defined(__AVX__)

// The values of two transforms, (re0, im0, re1, im1).
struct PackedPair {
    __m256d v;

    static PackedPair Load(const Complex* a, const Complex* b)
    {
        return {_mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&a->re)), _mm_loadu_pd(&b->re), 1)};
    }
    void Store(Complex* a, Complex* b) const
    {
        _mm_storeu_pd(&a->re, _mm256_castpd256_pd128(v));
        _mm_storeu_pd(&b->re, _mm256_extractf128_pd(v, 1));
    }
    // Two neighbouring values.
    static PackedPair Load(const Complex* a) { return {_mm256_loadu_pd(&a->re)}; }
    void Store(Complex* a) const { _mm256_storeu_pd(&a->re, v); }
    static PackedPair Both(double d) { return {_mm256_set1_pd(d)}; }
    static PackedPair Of(double re, double im) { return {_mm256_set_pd(im, re, im, re)}; }

    PackedPair operator+(PackedPair b) const { return {_mm256_add_pd(v, b.v)}; }
    PackedPair operator-(PackedPair b) const { return {_mm256_sub_pd(v, b.v)}; }
    PackedPair operator*(PackedPair b) const { return {_mm256_mul_pd(v, b.v)}; }
    PackedPair TimesI() const
    {
        const __m256d swapped = _mm256_permute_pd(v, 5);
        return {_mm256_xor_pd(swapped, _mm256_set_pd(0.0, -0.0, 0.0, -0.0))};
    }
    PackedPair Swapped() const { return {_mm256_permute_pd(v, 5)}; }
    static PackedPair ImRe(PackedPair a, PackedPair b) { return {_mm256_shuffle_pd(a.v, b.v, 5)}; }
};

#endif

#if defined(__AVX512F__)

// The values of four transforms, (re0, im0, re1, im1, re2, im2, re3, im3).
// The masked forms of the lane moves, with every lane selected, are the
// plain instructions; the unmasked intrinsics of some compilers read an
// undefined register and draw a false warning.
struct PackedQuad {
    __m512d v;

    // Four values in four places.
    static PackedQuad Load(const Complex* a, const Complex* b, const Complex* c, const Complex* d)
    {
        const __m256d ab = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&a->re)), _mm_loadu_pd(&b->re), 1);
        const __m256d cd = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&c->re)), _mm_loadu_pd(&d->re), 1);
        const __m512d lo = _mm512_castpd256_pd512(ab);
        return {_mm512_mask_insertf64x4(lo, 0xFF, lo, cd, 1)};
    }
    void Store(Complex* a, Complex* b, Complex* c, Complex* d) const
    {
        const __m256d ab = _mm512_maskz_extractf64x4_pd(0xF, v, 0), cd = _mm512_maskz_extractf64x4_pd(0xF, v, 1);
        _mm_storeu_pd(&a->re, _mm256_castpd256_pd128(ab));
        _mm_storeu_pd(&b->re, _mm256_extractf128_pd(ab, 1));
        _mm_storeu_pd(&c->re, _mm256_castpd256_pd128(cd));
        _mm_storeu_pd(&d->re, _mm256_extractf128_pd(cd, 1));
    }
    // Four neighbouring values.
    static PackedQuad Load(const Complex* a) { return {_mm512_loadu_pd(&a->re)}; }
    void Store(Complex* a) const { _mm512_storeu_pd(&a->re, v); }
    static PackedQuad Both(double d) { return {_mm512_set1_pd(d)}; }
    static PackedQuad Of(double re, double im) { return {_mm512_set_pd(im, re, im, re, im, re, im, re)}; }

    PackedQuad operator+(PackedQuad b) const { return {_mm512_add_pd(v, b.v)}; }
    PackedQuad operator-(PackedQuad b) const { return {_mm512_sub_pd(v, b.v)}; }
    PackedQuad operator*(PackedQuad b) const { return {_mm512_mul_pd(v, b.v)}; }
    // The sign flip as an integer operation: the floating-point one needs
    // AVX-512 DQ.
    PackedQuad TimesI() const
    {
        const __m512i swapped = _mm512_castpd_si512(Swapped().v);
        const __m512i sign = _mm512_castpd_si512(_mm512_set_pd(0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0));
        return {_mm512_castsi512_pd(_mm512_xor_si512(swapped, sign))};
    }
    PackedQuad Swapped() const { return {_mm512_mask_permute_pd(v, 0xFF, v, 0x55)}; }
    static PackedQuad ImRe(PackedQuad a, PackedQuad b) { return {_mm512_mask_shuffle_pd(a.v, 0xFF, a.v, b.v, 0x55)}; }
};

#endif

// A twiddle factor (cr, ci) prepared for multiplication: (x, y) times it is
// (x cr - y ci, y cr + x ci).
template <class V> struct PackedFactor {
    V both;  // (cr, cr)
    V cross; // (-ci, ci)

    static PackedFactor Of(double cr, double ci) { return {V::Both(cr), V::Of(-ci, ci)}; }
    V Apply(V x) const { return x * both + x.Swapped() * cross; }
};

} // namespace GPFA_ISA
} // namespace gpfa

#endif
