#ifndef FFTKIT_GPFAPASSES_H
#define FFTKIT_GPFAPASSES_H

// The machinery shared by the three radix kernels of FftEngineGpfaft: blocks
// of transforms, the prime factor index map with its wrap, the point sets of
// type I and type II passes, the rotation factors and the butterflies.
//
// Indices are in Complex elements, relative to the first transform of the
// current block, so the wrap adds n * inc to an index below 0. Every
// butterfly is applied with the same indices to each transform of the
// block; the innermost loops run across transforms.

#include <cstddef>
#include <type_traits>

#include "General/Complex.h"
#include "fftkit/AbstractFftEngine.h"
#include "fftkit/PackedComplex.h"

namespace gpfa {

// cs[2q], cs[2q + 1] = the parts of the twiddle factor q (q < num) that
// FftEngineGpfaft::LoadTrigs gives. Out of line, so that every instruction
// set's passes share it.
void LoadFactors(double* cs, unsigned num, const Complex* trigs, unsigned kk, double s);

inline namespace GPFA_ISA {

const int lvr = 64; // the most transforms handled together in one block

const double half_ = 0.5;
const double rt2 = 0.7071067811865476;
const double sin60 = 0.866025403784437;
const double sin72 = 0.951056516295154;
const double sin36 = 0.587785252292473;
const double qrt5 = 0.559016994374947;
const double quat_ = 0.25;

// Transforms in the next block when `left` remain: all of them up to 64; of
// 65 to 127 half, rounded down and then up to even; else 64.
inline int BlockSize(int left)
{
    if (left <= lvr) return left;
    if (left < 2 * lvr) {
        const int h = left / 2;
        return h + h % 2;
    }
    return lvr;
}

// Calls f(istart, nvex) for each block of the lot transforms, istart being
// the element offset of the block's first transform.
template <class F> inline void ForEachBlock(int lot, int jump, F&& f)
{
    if (lot <= 0) return;
    const int nblox = 1 + (lot - 1) / lvr;
    int left = lot;
    ptrdiff_t istart = 0;
    for (int nb = 0; nb < nblox; ++nb) {
        const int nvex = BlockSize(left);
        left -= nvex;
        f(istart, nvex);
        istart += static_cast<ptrdiff_t>(nvex) * jump;
    }
}

// What a kernel derives from its arguments at entry, NR being its factor power.
struct Geometry {
    int n;      // full length
    int inc;    // distance between the elements of one transform
    int jump;   // distance between transforms
    int nr;     // factor power NR
    int inq;    // n / NR
    int jstepx; // (NR - n) * inc
    int ninc;   // n * inc
    int ink;    // inc * inq
    int nvex;   // transforms in the current block

    Geometry(int n_, int nr_, int inc_, int jump_)
        : n(n_), inc(inc_), jump(jump_), nr(nr_), inq(n_ / nr_), jstepx((nr_ - n_) * inc_), ninc(n_ * inc_),
          ink(inc_ * (n_ / nr_)), nvex(0)
    {
    }
    int Wrap(int x) const { return x < 0 ? x + ninc : x; }
};

// mu = inq mod r, and r - mu backwards: selects the rotation of a radix-r
// butterfly.
inline int RotationMu(int inq, int r, FftDirection isign)
{
    int mu = inq % r;
    if (isign != FftForward) mu = r - mu;
    return mu;
}

inline double SignOf(FftDirection isign) { return isign == FftForward ? 1.0 : -1.0; }

// Point sets of a type I pass of radix R at one k: for jjj = k, k + R jstep,
// ... up to (n - 1) inc, inq sets of R points in a line each.
template <int R, class F> inline void TypeISets(const Geometry& g, int k, int jstep, F&& f)
{
    const int jstepl = jstep - g.ninc;
    const int last = (g.n - 1) * g.inc;
    int p[R];
    for (int jjj = k; jjj <= last; jjj += R * jstep) {
        int ja = jjj;
        for (int nu = 0; nu < g.inq; ++nu) {
            p[0] = ja;
            for (int q = 1; q < R; ++q) p[q] = g.Wrap(p[q - 1] + jstepl);
            f(static_cast<const int*>(p));
            ja = g.Wrap(ja + g.jstepx);
        }
    }
}

// Point sets of a type II pass of radix R at one k: R x R blocks whose row
// i + 1 starts la * ink - n * inc after row i (wrapped).
template <int R, class F> inline void TypeIISets(const Geometry& g, int la, int k, int jstep, F&& f)
{
    const int jstepl = jstep - g.ninc;
    const int laincl = la * g.ink - g.ninc;
    const int last = (g.n - 1) * g.inc;
    int p[R][R];
    for (int ll = k; ll <= (la - 1) * g.ink; ll += R * jstep) {
        for (int jjj = ll; jjj <= last; jjj += R * la * g.ink) {
            int ja = jjj;
            for (int nu = 0; nu < g.inq; ++nu) {
                for (int i = 0; i < R; ++i) {
                    p[i][0] = (i == 0) ? ja : g.Wrap(p[i - 1][0] + laincl);
                    for (int q = 1; q < R; ++q) p[i][q] = g.Wrap(p[i][q - 1] + jstepl);
                }
                f(static_cast<const int(*)[R]>(p));
                ja = g.Wrap(ja + g.jstepx);
            }
        }
    }
}

// The twiddle factors of one k, loaded from the table and prepared.
template <int R> struct Twiddles {
    PackedFactor<PackedComplex> f[R - 1];
#if defined(__AVX__)
    PackedFactor<PackedPair> f2[R - 1];
#endif
#if defined(__AVX512F__)
    PackedFactor<PackedQuad> f4[R - 1];
#endif
    void Load(const Complex* trigs, int kk, double s)
    {
        double cs[2 * (R - 1)];
        LoadFactors(cs, R - 1, trigs, kk, s);
        for (int q = 0; q < R - 1; ++q) {
            f[q] = PackedFactor<PackedComplex>::Of(cs[2 * q], cs[2 * q + 1]);
#if defined(__AVX__)
            f2[q] = PackedFactor<PackedPair>::Of(cs[2 * q], cs[2 * q + 1]);
#endif
#if defined(__AVX512F__)
            f4[q] = PackedFactor<PackedQuad>::Of(cs[2 * q], cs[2 * q + 1]);
#endif
        }
    }
    // The factors for registers of one kind, copied out: the stores of the
    // data may alias any memory, so a loop that read the factors from here
    // would read them again after each store; held in locals they stay in
    // registers.
    void Get(PackedFactor<PackedComplex>* out) const
    {
        for (int q = 0; q < R - 1; ++q) out[q] = f[q];
    }
#if defined(__AVX__)
    void Get(PackedFactor<PackedPair>* out) const
    {
        for (int q = 0; q < R - 1; ++q) out[q] = f2[q];
    }
#endif
#if defined(__AVX512F__)
    void Get(PackedFactor<PackedQuad>* out) const
    {
        for (int q = 0; q < R - 1; ++q) out[q] = f4[q];
    }
#endif
    PackedComplex Apply(PackedComplex x, int q) const { return f[q].Apply(x); }
#if defined(__AVX__)
    PackedPair Apply(PackedPair x, int q) const { return f2[q].Apply(x); }
#endif
#if defined(__AVX512F__)
    PackedQuad Apply(PackedQuad x, int q) const { return f4[q].Apply(x); }
#endif
};

// Moves the values of R points between memory and registers: one
// transform at a time, or two (four with AVX-512) neighbouring ones (jump 1)
// or jump apart.
struct One {
    typedef PackedComplex V;
    static const int count = 1;
    static V Load(const Complex* p, ptrdiff_t) { return V::Load(p); }
    static void Store(const V& v, Complex* p, ptrdiff_t) { v.Store(p); }
};
#if defined(__AVX__)
struct TwoApart {
    typedef PackedPair V;
    static const int count = 2;
    static V Load(const Complex* p, ptrdiff_t jump) { return V::Load(p, p + jump); }
    static void Store(const V& v, Complex* p, ptrdiff_t jump) { v.Store(p, p + jump); }
};
struct TwoNeighbours {
    typedef PackedPair V;
    static const int count = 2;
    static V Load(const Complex* p, ptrdiff_t) { return V::Load(p); }
    static void Store(const V& v, Complex* p, ptrdiff_t) { v.Store(p); }
};
#endif
#if defined(__AVX512F__)
struct FourApart {
    typedef PackedQuad V;
    static const int count = 4;
    static V Load(const Complex* p, ptrdiff_t jump) { return V::Load(p, p + jump, p + 2 * jump, p + 3 * jump); }
    static void Store(const V& v, Complex* p, ptrdiff_t jump) { v.Store(p, p + jump, p + 2 * jump, p + 3 * jump); }
};
struct FourNeighbours {
    typedef PackedQuad V;
    static const int count = 4;
    static V Load(const Complex* p, ptrdiff_t) { return V::Load(p); }
    static void Store(const V& v, Complex* p, ptrdiff_t) { v.Store(p); }
};
#endif

// Transforms l0, l0 + M::count, ... below l1 of a line: the butterfly on
// the points at[q]; with Twiddled, output q >= 1 is multiplied by factor q - 1.
template <class M, int R, bool Twiddled, class B>
inline int LineRange(Complex* const* at, ptrdiff_t jump, int l0, int l1, const Twiddles<R>* cs, const B& bf)
{
    typedef typename M::V V;
    // Factors, butterfly and points in locals (see Twiddles::Get).
    PackedFactor<V> tw[R - 1];
    if (Twiddled) cs->Get(tw);
    const B b = bf;
    Complex* p[R];
    for (int q = 0; q < R; ++q) p[q] = at[q];
    int l = l0;
    for (; l + M::count <= l1; l += M::count) {
        const ptrdiff_t j = l * jump;
        V v[R];
        for (int q = 0; q < R; ++q) v[q] = M::Load(p[q] + j, jump);
        b(v);
        if (Twiddled)
            for (int q = 1; q < R; ++q) v[q] = tw[q - 1].Apply(v[q]);
        for (int q = 0; q < R; ++q) M::Store(v[q], p[q] + j, jump);
    }
    return l;
}

// The butterfly on the points p of a line, for every transform of the block.
template <int R, bool Twiddled, class B>
inline void LineButterflies(Complex* blk, const Geometry& g, const int* p, const Twiddles<R>* cs, const B& bf)
{
    Complex* at[R];
    for (int q = 0; q < R; ++q) at[q] = blk + p[q];
    const ptrdiff_t jump = g.jump;
    int l = 0;
#if defined(__AVX512F__)
    if (jump == 1)
        l = LineRange<FourNeighbours, R, Twiddled>(at, jump, l, g.nvex, cs, bf);
    else
        l = LineRange<FourApart, R, Twiddled>(at, jump, l, g.nvex, cs, bf);
#endif
#if defined(__AVX__)
    if (jump == 1)
        l = LineRange<TwoNeighbours, R, Twiddled>(at, jump, l, g.nvex, cs, bf);
    else
        l = LineRange<TwoApart, R, Twiddled>(at, jump, l, g.nvex, cs, bf);
#endif
    LineRange<One, R, Twiddled>(at, jump, l, g.nvex, cs, bf);
}

// Transforms l0, l0 + M::count, ... below l1 of an R x R block: the
// butterflies of the rows, written transposed (output q of row i goes to
// point i of row q); all R * R values are read before any is written.
template <class M, int R, bool Twiddled, class B>
inline int BlockRange(Complex* blk, const int (*p)[R], ptrdiff_t jump, int l0, int l1, const Twiddles<R>* cs,
                      const B& bf)
{
    typedef typename M::V V;
    // Factors, butterfly and points in locals (see Twiddles::Get).
    PackedFactor<V> tw[R - 1];
    if (Twiddled) cs->Get(tw);
    const B b = bf;
    ptrdiff_t at[R][R];
    for (int i = 0; i < R; ++i)
        for (int q = 0; q < R; ++q) at[i][q] = p[i][q];
    int l = l0;
    for (; l + M::count <= l1; l += M::count) {
        Complex* base = blk + l * jump;
        V v[R][R];
        for (int i = 0; i < R; ++i)
            for (int q = 0; q < R; ++q) v[i][q] = M::Load(base + at[i][q], jump);
        for (int i = 0; i < R; ++i) {
            b(v[i]);
            if (Twiddled)
                for (int q = 1; q < R; ++q) v[i][q] = tw[q - 1].Apply(v[i][q]);
        }
        for (int i = 0; i < R; ++i)
            for (int q = 0; q < R; ++q) M::Store(v[i][q], base + at[q][i], jump);
    }
    return l;
}

// The butterflies of the R rows of a block, for every transform of the block.
template <int R, bool Twiddled, class B>
inline void BlockButterflies(Complex* blk, const Geometry& g, const int (*p)[R], const Twiddles<R>* cs, const B& bf)
{
    const ptrdiff_t jump = g.jump;
    int l = 0;
#if defined(__AVX512F__)
    if (jump == 1)
        l = BlockRange<FourNeighbours, R, Twiddled>(blk, p, jump, l, g.nvex, cs, bf);
    else
        l = BlockRange<FourApart, R, Twiddled>(blk, p, jump, l, g.nvex, cs, bf);
#endif
#if defined(__AVX__)
    if (jump == 1)
        l = BlockRange<TwoNeighbours, R, Twiddled>(blk, p, jump, l, g.nvex, cs, bf);
    else
        l = BlockRange<TwoApart, R, Twiddled>(blk, p, jump, l, g.nvex, cs, bf);
#endif
    BlockRange<One, R, Twiddled>(blk, p, jump, l, g.nvex, cs, bf);
}

// A type I pass of radix R at level la: k = 0 plain, k > 0 twiddled.
template <int R, class B>
inline void TypeIPass(Complex* blk, const Geometry& g, int la, const Complex* trigs, double s, const B& bf)
{
    const int jstep = g.ninc / (R * la);
    Twiddles<R> cs;
    TypeISets<R>(g, 0, jstep, [&](const int* p) { LineButterflies<R, false>(blk, g, p, &cs, bf); });
    for (int k = g.ink; k <= jstep - g.ink; k += g.ink) {
        cs.Load(trigs, la * (k / g.ink), s);
        TypeISets<R>(g, k, jstep, [&](const int* p) { LineButterflies<R, true>(blk, g, p, &cs, bf); });
    }
}

// A type II pass of radix R at level la.
template <int R, class B>
inline void TypeIIPass(Complex* blk, const Geometry& g, int la, const Complex* trigs, double s, const B& bf)
{
    const int jstep = g.ninc / (R * la);
    Twiddles<R> cs;
    TypeIISets<R>(g, la, 0, jstep, [&](const int(*p)[R]) { BlockButterflies<R, false>(blk, g, p, &cs, bf); });
    for (int k = g.ink; k <= jstep - g.ink; k += g.ink) {
        cs.Load(trigs, la * (k / g.ink), s);
        TypeIISets<R>(g, la, k, jstep, [&](const int(*p)[R]) { BlockButterflies<R, true>(blk, g, p, &cs, bf); });
    }
}

// Two type I passes run as one: radix R1 at level la, then radix R2 at
// level la R1. Writing t, nu for the jjj and nu loops of the first pass
// and kB for the k index of the second, the points
//   (inq (kB + qB K2) + t n / la + nu NR + qA n / (R1 la)) mod n,
// K2 = NR / (R1 R2 la), qA < R1, qB < R2, are closed under both passes:
// for each qB they are a set of the first pass (its k index kB + qB K2),
// for each qA a set of the second. So each group of R1 R2 points is read
// once, goes through the first pass's R2 butterflies and the second's R1,
// and is written once; every value meets the same operations as in the
// two passes one after the other, so the results are the same bits.
//
// p[qB][qA] of every group of one kB (in elements, relative to the block).
template <int R1, int R2, class F> inline void PairGroups(const Geometry& g, int la, int kB, F&& f)
{
    const int k2 = g.nr / (R1 * R2 * la);
    const int tStep = g.n / la, qStep = g.n / (R1 * la);
    int p[R2][R1];
    for (int t = 0; t < la; ++t)
        for (int nu = 0; nu < g.inq; ++nu) {
            const int base = t * tStep + nu * g.nr;
            for (int qB = 0; qB < R2; ++qB)
                for (int qA = 0; qA < R1; ++qA)
                    p[qB][qA] = ((g.inq * (kB + qB * k2) + base + qA * qStep) % g.n) * g.inc;
            f(static_cast<const int(*)[R1]>(p));
        }
}

// Transforms l0, l0 + M::count, ... below l1 of a group: the first pass's
// butterflies (set qB twiddled by csA[qB], set 0 only with TwiddledA0),
// then the second's (twiddled by csB with TwiddledB).
template <class M, int R1, int R2, bool TwiddledA0, bool TwiddledB, class BA, class BB>
inline int PairRange(Complex* blk, const int (*p)[R1], ptrdiff_t jump, int l0, int l1, const Twiddles<R1>* csA,
                     const Twiddles<R2>* csB, const BA& bfA, const BB& bfB)
{
    typedef typename M::V V;
    // The offsets held locally: the stores may alias anything, so values
    // read through p would be read again after each.
    ptrdiff_t at[R2][R1];
    for (int qB = 0; qB < R2; ++qB)
        for (int qA = 0; qA < R1; ++qA) at[qB][qA] = p[qB][qA];
    int l = l0;
    for (; l + M::count <= l1; l += M::count) {
        Complex* base = blk + l * jump;
        V v[R2][R1];
        for (int qB = 0; qB < R2; ++qB)
            for (int qA = 0; qA < R1; ++qA) v[qB][qA] = M::Load(base + at[qB][qA], jump);
        for (int qB = 0; qB < R2; ++qB) {
            bfA(v[qB]);
            if (qB > 0 || TwiddledA0)
                for (int q = 1; q < R1; ++q) v[qB][q] = csA[qB].Apply(v[qB][q], q - 1);
        }
        for (int qA = 0; qA < R1; ++qA) {
            V w[R2];
            for (int qB = 0; qB < R2; ++qB) w[qB] = v[qB][qA];
            bfB(w);
            if (TwiddledB)
                for (int q = 1; q < R2; ++q) w[q] = csB->Apply(w[q], q - 1);
            for (int qB = 0; qB < R2; ++qB) M::Store(w[qB], base + at[qB][qA], jump);
        }
    }
    return l;
}

// A group for every transform of the block.
template <int R1, int R2, bool TwiddledA0, bool TwiddledB, class BA, class BB>
inline void PairButterflies(Complex* blk, const Geometry& g, const int (*p)[R1], const Twiddles<R1>* csA,
                            const Twiddles<R2>* csB, const BA& bfA, const BB& bfB)
{
    const ptrdiff_t jump = g.jump;
    int l = 0;
#if defined(__AVX512F__)
    if (jump == 1)
        l = PairRange<FourNeighbours, R1, R2, TwiddledA0, TwiddledB>(blk, p, jump, l, g.nvex, csA, csB, bfA, bfB);
    else
        l = PairRange<FourApart, R1, R2, TwiddledA0, TwiddledB>(blk, p, jump, l, g.nvex, csA, csB, bfA, bfB);
#endif
#if defined(__AVX__)
    if (jump == 1)
        l = PairRange<TwoNeighbours, R1, R2, TwiddledA0, TwiddledB>(blk, p, jump, l, g.nvex, csA, csB, bfA, bfB);
    else
        l = PairRange<TwoApart, R1, R2, TwiddledA0, TwiddledB>(blk, p, jump, l, g.nvex, csA, csB, bfA, bfB);
#endif
    PairRange<One, R1, R2, TwiddledA0, TwiddledB>(blk, p, jump, l, g.nvex, csA, csB, bfA, bfB);
}

// The two passes at levels la and la R1, for every group of the block.
// second.Visit(kk, trigs, s, csB, go) says how the second pass treats its
// k index (kk = la R1 kB): it calls go(butterfly, twiddled), an
// std::integral_constant, with csB loaded where twiddled.
template <int R1, int R2, class BA, class Second>
inline void TypeIPair(Complex* blk, const Geometry& g, int la, const Complex* trigs, double s, const BA& bfA,
                      const Second& second)
{
    const int k2 = g.nr / (R1 * R2 * la);
    Twiddles<R1> csA[R2];
    Twiddles<R2> csB;
    for (int kB = 0; kB < k2; ++kB) {
        // At kB 0 the factors of k 0 (ones) are loaded too, but not used.
        for (int qB = 0; qB < R2; ++qB) csA[qB].Load(trigs, la * (kB + qB * k2), s);
        second.Visit(la * R1 * kB, trigs, s, csB, [&](const auto& bfB, auto twiddledB) {
            const bool twB = decltype(twiddledB)::value;
            if (kB == 0)
                PairGroups<R1, R2>(g, la, kB, [&](const int(*p)[R1]) {
                    PairButterflies<R1, R2, false, twB>(blk, g, p, csA, &csB, bfA, bfB);
                });
            else
                PairGroups<R1, R2>(g, la, kB, [&](const int(*p)[R1]) {
                    PairButterflies<R1, R2, true, twB>(blk, g, p, csA, &csB, bfA, bfB);
                });
        });
    }
}

// The butterflies, each part computed as written out for the real parts
// (t) and the imaginary parts (u); (t, u) pairs are held packed, and
// (t2 - u3, u2 + t3) is T2 + i T3.

// Radix 2, inputs a, b: (b + a, a - b).
struct Radix2 {
    template <class V> void operator()(V* v) const
    {
        const V a = v[0], b = v[1];
        v[0] = b + a;
        v[1] = a - b;
    }
};

// Radix 2 where the twiddle factor is exactly +-i: output 1 is
// ss i (a - b), with no multiplication by the table entry.
struct Radix2Quarter {
    double ss;
    template <class V> void operator()(V* v) const
    {
        const V a = v[0], b = v[1];
        v[0] = b + a;
        // (b.im - a.im, a.re - b.re), times ss.
        v[1] = V::ImRe(b - a, a - b) * V::Both(ss);
    }
};

struct Radix3 {
    double c1;
    template <class V> void operator()(V* v) const
    {
        const V a = v[0], b = v[1], c = v[2];
        const V t1 = c + b, t2 = a - t1 * V::Both(half_), t3 = V::Both(c1) * (b - c);
        v[0] = a + t1;
        v[1] = t2 + t3.TimesI();
        v[2] = t2 - t3.TimesI();
    }
};

struct Radix4 {
    double ss;
    template <class V> void operator()(V* v) const
    {
        const V a = v[0], b = v[1], c = v[2], d = v[3];
        const V t0 = c + a, t2 = a - c, t1 = d + b, t3 = V::Both(ss) * (b - d);
        v[0] = t0 + t1;
        v[1] = t2 + t3.TimesI();
        v[2] = t0 - t1;
        v[3] = t2 - t3.TimesI();
    }
};

struct Radix5 {
    double c1, c2, c3;
    template <class V> void operator()(V* v) const
    {
        const V a = v[0], b = v[1], c = v[2], d = v[3], e = v[4];
        const V k1 = V::Both(c1), k2 = V::Both(c2), k3 = V::Both(c3);
        const V t1 = e + b, t2 = d + c, t3 = b - e, t4 = c - d;
        const V t5 = t1 + t2, t6 = k1 * (t1 - t2), t7 = a - t5 * V::Both(quat_);
        const V t8 = t7 + t6, t9 = t7 - t6, t10 = k3 * t3 - k2 * t4, t11 = k3 * t4 + k2 * t3;
        v[0] = a + t5;
        v[1] = t8 + t11.TimesI();
        v[2] = t9 + t10.TimesI();
        v[3] = t9 - t10.TimesI();
        v[4] = t8 - t11.TimesI();
    }
};

// First stage of radix 8: the length-2 sums and differences, the
// differences rotated.
struct Radix8Stage1 {
    double c1, c2, c3;
    template <class V> void operator()(V* v) const
    {
        const V a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7];
        const V t0 = a - e, t1 = V::Both(c1) * (c - g), t2 = b - f, t3 = d - h;
        v[0] = e + a;
        v[4] = g + c;
        v[2] = f + b;
        v[6] = h + d;
        v[1] = t0;
        v[5] = t1;
        v[3] = V::Both(c2) * (t2 - t3);
        v[7] = V::Both(c3) * (t2 + t3);
    }
};

// Second stage of radix 8: the even points as a radix-4 set rotated by c1,
// the odd points combined with +-i.
struct Radix8Stage2 {
    double c1;
    template <class V> void operator()(V* v) const
    {
        const V a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7];
        const V t0 = e + a, t2 = a - e, t1 = g + c, t3 = V::Both(c1) * (c - g);
        v[0] = t0 + t1;
        v[4] = t0 - t1;
        v[2] = t2 + t3.TimesI();
        v[6] = t2 - t3.TimesI();
        const V P = d + b, Q = b - d, S = h + f, T = f - h;
        v[1] = P + S.TimesI();
        v[7] = P - S.TimesI();
        v[3] = Q - T.TimesI();
        v[5] = Q + T.TimesI();
    }
};

// Both stages of radix 8 on the same points one after the other: the
// first stage of a set touches only that set, so running it just before
// the second gives the same values as a first stage over every k first.
struct Radix8 {
    Radix8Stage1 stage1;
    template <class V> void operator()(V* v) const
    {
        stage1(v);
        Radix8Stage2{stage1.c1}(v);
    }
};

// Rotation factors of the butterflies for a given mu.
inline Radix3 Radix3For(int mu) { return Radix3{mu == 1 ? sin60 : -sin60}; }
inline double Radix4Ss(int mu) { return mu == 1 ? 1.0 : -1.0; }
inline Radix8Stage1 Radix8For(int mu)
{
    const double c1 = (mu == 3 || mu == 7) ? -1.0 : 1.0;
    const double c2 = (mu == 3 || mu == 5) ? -rt2 : rt2;
    return Radix8Stage1{c1, c2, c1 * c2};
}
inline Radix5 Radix5For(int mu)
{
    switch (mu) {
    case 1:
        return Radix5{qrt5, sin72, sin36};
    case 2:
        return Radix5{-qrt5, sin36, -sin72};
    case 3:
        return Radix5{-qrt5, -sin36, sin72};
    default:
        return Radix5{qrt5, -sin72, -sin36};
    }
}

} // namespace GPFA_ISA
} // namespace gpfa

#endif
