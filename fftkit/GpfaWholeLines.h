#ifndef FFTKIT_GPFAWHOLELINES_H
#define FFTKIT_GPFAWHOLELINES_H

// Lines of 16, 32, 64 or 128 points whose points lie side by side (inc 1) and
// whose length is all 2-part (n = NR, inq = 1), held whole in AVX-512
// registers, four neighbouring points a register (128 points take all 32;
// the compiler keeps some on the stack): the point sets of four
// neighbouring k of a type I pass are then the lanes of the same
// registers, and a type II block of the last pass is a 4 x 4 transposition
// of registers. Each line is read and written once.
//
// Every point meets the operations of Kernel2's passes (GpfaKernels.h) in
// their order. Where the lanes of a register need different butterflies
// (k = 0 without factors, the radix-2 case whose factor is exactly +-i),
// each is computed and every lane keeps its own, so the results are the
// bits of the kernels.

#if defined(__AVX512F__)

#include "fftkit/GpfaPasses.h"

namespace gpfa {
inline namespace GPFA_ISA {

// A twiddle factor for each lane of a register, applied as PackedFactor
// does.
struct LaneFactor {
    PackedQuad both;  // (cr, cr) of each lane
    PackedQuad cross; // (-ci, ci) of each lane

    PackedQuad Apply(PackedQuad x) const { return x * both + x.Swapped() * cross; }
};

// The factors 0 .. num - 1 of k = k0 .. k0 + 3 at level la, lane j for
// k0 + j.
inline void LoadLaneFactors(LaneFactor* f, int num, const Complex* trigs, int la, int k0, double s)
{
    alignas(64) double both[7][8], cross[7][8];
    for (int lane = 0; lane < 4; ++lane) {
        double cs[14];
        LoadFactors(cs, static_cast<unsigned>(num), trigs, static_cast<unsigned>(la * (k0 + lane)), s);
        for (int q = 0; q < num; ++q) {
            both[q][2 * lane] = both[q][2 * lane + 1] = cs[2 * q];
            cross[q][2 * lane] = -cs[2 * q + 1];
            cross[q][2 * lane + 1] = cs[2 * q + 1];
        }
    }
    for (int q = 0; q < num; ++q) f[q] = LaneFactor{{_mm512_load_pd(both[q])}, {_mm512_load_pd(cross[q])}};
}

// The lanes of `plain` taken from p, the others from t (mask bits two a
// lane).
inline PackedQuad Lanes(__mmask8 plain, PackedQuad t, PackedQuad p) { return {_mm512_mask_blend_pd(plain, t.v, p.v)}; }

const __mmask8 lane0 = 0x03, lane2 = 0x30;

// A radix-4 type I butterfly on the lanes of v[0], v[step], v[2 step],
// v[3 step]; outputs 1 .. 3 twiddled by f except in the lanes of plain.
inline void Radix4Lanes(PackedQuad* v, int step, const Radix4& bf, const LaneFactor* f, __mmask8 plain)
{
    PackedQuad x[4] = {v[0], v[step], v[2 * step], v[3 * step]};
    bf(x);
    v[0] = x[0];
    for (int q = 1; q < 4; ++q) v[q * step] = Lanes(plain, f[q - 1].Apply(x[q]), x[q]);
}

// The central radix-2 butterfly of n = 32 on v[0], v[1], lanes k = 0 .. 3
// at level 4: k 0 plain, k 2 the +-i case, k 1 and 3 twiddled by f.
inline void Radix2Lanes(PackedQuad* v, double ss, const LaneFactor& f)
{
    const PackedQuad a = v[0], b = v[1];
    v[0] = b + a;
    const PackedQuad d = a - b;
    const PackedQuad quarter = PackedQuad::ImRe(b - a, a - b) * PackedQuad::Both(ss);
    v[1] = Lanes(lane0, Lanes(lane2, f.Apply(d), quarter), d);
}

// Lanes of four registers exchanged: lane j of r[i] becomes lane i of r[j].
inline void Transpose(PackedQuad* r0, PackedQuad* r1, PackedQuad* r2, PackedQuad* r3)
{
    // 128-bit lanes picked by two bits each; the masked forms with every
    // lane selected are the plain instructions (see PackedQuad).
    const auto pick = [](__m512d a, __m512d b, int imm) {
        switch (imm) {
        case 0x44:
            return _mm512_mask_shuffle_f64x2(a, 0xFF, a, b, 0x44);
        case 0xEE:
            return _mm512_mask_shuffle_f64x2(a, 0xFF, a, b, 0xEE);
        case 0x88:
            return _mm512_mask_shuffle_f64x2(a, 0xFF, a, b, 0x88);
        default:
            return _mm512_mask_shuffle_f64x2(a, 0xFF, a, b, 0xDD);
        }
    };
    const __m512d t0 = pick(r0->v, r1->v, 0x44), t1 = pick(r0->v, r1->v, 0xEE);
    const __m512d t2 = pick(r2->v, r3->v, 0x44), t3 = pick(r2->v, r3->v, 0xEE);
    r0->v = pick(t0, t2, 0x88);
    r1->v = pick(t0, t2, 0xDD);
    r2->v = pick(t1, t3, 0x88);
    r3->v = pick(t1, t3, 0xDD);
}

// A type II block of the last pass (jstep 1): rows i = v[i step], point q
// of a row in lane q; output q of row i goes to point i of row q, which
// after the transposition is lane i of v[q step].
inline void LastBlockLanes(PackedQuad* v, int step, const Radix4& bf)
{
    PackedQuad x[4] = {v[0], v[step], v[2 * step], v[3 * step]};
    Transpose(&x[0], &x[1], &x[2], &x[3]);
    bf(x);
    for (int q = 0; q < 4; ++q) v[q * step] = x[q];
}

// The lines' factors, loaded once for all lines of a call.
struct WholeLineFactors {
    LaneFactor first[8][3]; // type I at level 1, k = 4c + lane
    LaneFactor second[7];   // n 64: type I at level 4; n 32: the radix-2 factor; n 128: radix 8 at level 4
};

// Both radix-8 stages on the lanes of v[0] .. v[7]; outputs 1 .. 7 twiddled
// by f except in lane 0.
inline void Radix8Lanes(PackedQuad* v, const Radix8& bf, const LaneFactor* f)
{
    PackedQuad x[8];
    for (int q = 0; q < 8; ++q) x[q] = v[q];
    bf(x);
    v[0] = x[0];
    for (int q = 1; q < 8; ++q) v[q] = Lanes(lane0, f[q - 1].Apply(x[q]), x[q]);
}

template <int N> inline void WholeLine(Complex* line, const WholeLineFactors& f, const Radix4& bf, const Radix8& bf8)
{
    PackedQuad v[N / 4];
    for (int j = 0; j < N / 4; ++j) v[j] = PackedQuad::Load(line + 4 * j);
    if (N == 16) {
        Radix4Lanes(v, 1, bf, f.first[0], lane0);
        LastBlockLanes(v, 1, bf);
    } else if (N == 32) {
        for (int c = 0; c < 2; ++c) Radix4Lanes(v + c, 2, bf, f.first[c], c == 0 ? lane0 : 0);
        for (int t = 0; t < 4; ++t) Radix2Lanes(v + 2 * t, bf.ss, f.second[0]);
        for (int b = 0; b < 2; ++b) LastBlockLanes(v + b, 2, bf);
    } else if (N == 64) {
        for (int c = 0; c < 4; ++c) Radix4Lanes(v + c, 4, bf, f.first[c], c == 0 ? lane0 : 0);
        for (int t = 0; t < 4; ++t) Radix4Lanes(v + 4 * t, 1, bf, f.second, lane0);
        for (int b = 0; b < 4; ++b) LastBlockLanes(v + b, 4, bf);
    } else {
        for (int c = 0; c < 8; ++c) Radix4Lanes(v + c, 8, bf, f.first[c], c == 0 ? lane0 : 0);
        for (int t = 0; t < 4; ++t) Radix8Lanes(v + 8 * t, bf8, f.second);
        for (int b = 0; b < 8; ++b) LastBlockLanes(v + b, 8, bf);
    }
    for (int j = 0; j < N / 4; ++j) v[j].Store(line + 4 * j);
}

// lot lines of n (16 to 128: gpfa_avx512::WholeLineLength) jump apart, element m of line l at
// ab[l * jump + m]; trigs the 2-part's table.
inline void WholeLines(Complex* ab, const Complex* trigs, int jump, int n, int lot, FftDirection isign)
{
    const double s = SignOf(isign);
    const Radix4 bf{Radix4Ss(RotationMu(1, 4, isign))};
    WholeLineFactors f;
    for (int c = 0; c < n / 16; ++c) LoadLaneFactors(f.first[c], 3, trigs, 1, 4 * c, s);
    if (n == 32) LoadLaneFactors(f.second, 1, trigs, 4, 0, s);
    if (n == 64) LoadLaneFactors(f.second, 3, trigs, 4, 0, s);
    if (n == 128) LoadLaneFactors(f.second, 7, trigs, 4, 0, s);
    const Radix8 bf8{Radix8For(RotationMu(1, 8, isign))};
    const ptrdiff_t jp = jump;
    for (int l = 0; l < lot; ++l) {
        Complex* line = ab + l * jp;
        if (n == 16)
            WholeLine<16>(line, f, bf, bf8);
        else if (n == 32)
            WholeLine<32>(line, f, bf, bf8);
        else if (n == 64)
            WholeLine<64>(line, f, bf, bf8);
        else
            WholeLine<128>(line, f, bf, bf8);
    }
}

} // namespace GPFA_ISA
} // namespace gpfa

#endif

#endif
