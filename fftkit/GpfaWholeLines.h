#ifndef FFTKIT_GPFAWHOLELINES_H
#define FFTKIT_GPFAWHOLELINES_H

// Lines whose points lie side by side (inc 1) and whose length is all
// 2-part (n = NR, inq = 1), held whole in registers: four neighbouring
// points an AVX-512 register (16 to 128 points; 128 take all 32 registers
// and the compiler keeps some on the stack), two an AVX register (16 and
// 32; at 64 the spills of the 32 registers a line takes cost more than a
// scratch block). The point sets of neighbouring k of a type I pass are
// then the lanes of the same registers, and a type II block of the last
// pass is a 4 x 4 transposition of points. Each line is read and written
// once.
//
// Every point meets the operations of Kernel2's passes (GpfaKernels.h) in
// their order. Where the lanes of a register need different butterflies
// (k = 0 without factors, the radix-2 case whose factor is exactly +-i),
// each is computed and every lane keeps its own, so the results are the
// bits of the kernels.

#if defined(__AVX__)

#include "fftkit/GpfaPasses.h"

namespace gpfa {
inline namespace GPFA_ISA {

// The widest register of the unit and what the lines need of it: lanes,
// loads of lane values, selection of lanes and the 4 x 4 transposition.
#if defined(__AVX512F__)
typedef PackedQuad LineRegister;
const int lineLanes = 4;

inline PackedQuad FromDoubles(const double* d) { return {_mm512_load_pd(d)}; }

// The lanes whose doubles are set in Doubles taken from p, the others from t.
template <int Doubles> inline PackedQuad Select(PackedQuad t, PackedQuad p)
{
    if (Doubles == 0) return t;
    return {_mm512_mask_blend_pd(Doubles, t.v, p.v)};
}

// 128-bit lanes picked by two bits each; the masked form with every lane
// selected is the plain instruction (see PackedQuad).
template <int Imm> inline __m512d Pick(__m512d a, __m512d b) { return _mm512_mask_shuffle_f64x2(a, 0xFF, a, b, Imm); }

// x[i] holds point q of row i in lane q; afterwards x[q] holds point q of
// row i in lane i.
inline void TransposeRows(PackedQuad* x)
{
    const __m512d t0 = Pick<0x44>(x[0].v, x[1].v), t1 = Pick<0xEE>(x[0].v, x[1].v);
    const __m512d t2 = Pick<0x44>(x[2].v, x[3].v), t3 = Pick<0xEE>(x[2].v, x[3].v);
    x[0].v = Pick<0x88>(t0, t2);
    x[1].v = Pick<0xDD>(t0, t2);
    x[2].v = Pick<0x88>(t1, t3);
    x[3].v = Pick<0xDD>(t1, t3);
}
#else
typedef PackedPair LineRegister;
const int lineLanes = 2;

inline PackedPair FromDoubles(const double* d) { return {_mm256_load_pd(d)}; }

template <int Doubles> inline PackedPair Select(PackedPair t, PackedPair p)
{
    if (Doubles == 0) return t;
    return {_mm256_blend_pd(t.v, p.v, Doubles)};
}

// x[2 i + h] holds points 2 h and 2 h + 1 of row i; afterwards
// x[2 q + g] holds point q of rows 2 g and 2 g + 1.
inline void TransposeRows(PackedPair* x)
{
    PackedPair y[8];
    for (int h = 0; h < 2; ++h)
        for (int g = 0; g < 2; ++g) {
            const __m256d a = x[2 * (2 * g) + h].v, b = x[2 * (2 * g + 1) + h].v;
            y[2 * (2 * h) + g].v = _mm256_permute2f128_pd(a, b, 0x20);
            y[2 * (2 * h + 1) + g].v = _mm256_permute2f128_pd(a, b, 0x31);
        }
    for (int j = 0; j < 8; ++j) x[j] = y[j];
}
#endif

// The doubles of lane j.
constexpr int LaneDoubles(int j) { return 3 << (2 * j); }

// A twiddle factor for each lane of a register, applied as PackedFactor
// does.
struct LaneFactor {
    LineRegister both;  // (cr, cr) of each lane
    LineRegister cross; // (-ci, ci) of each lane

    LineRegister Apply(LineRegister x) const { return x * both + x.Swapped() * cross; }
};

// The factors 0 .. num - 1 of k = k0 .. k0 + lineLanes - 1 at level la, lane j for
// k0 + j.
inline void LoadLaneFactors(LaneFactor* f, int num, const Complex* trigs, int la, int k0, double s)
{
    alignas(64) double both[7][2 * lineLanes], cross[7][2 * lineLanes];
    for (int lane = 0; lane < lineLanes; ++lane) {
        double cs[14];
        LoadFactors(cs, static_cast<unsigned>(num), trigs, static_cast<unsigned>(la * (k0 + lane)), s);
        for (int q = 0; q < num; ++q) {
            both[q][2 * lane] = both[q][2 * lane + 1] = cs[2 * q];
            cross[q][2 * lane] = -cs[2 * q + 1];
            cross[q][2 * lane + 1] = cs[2 * q + 1];
        }
    }
    for (int q = 0; q < num; ++q) f[q] = LaneFactor{FromDoubles(both[q]), FromDoubles(cross[q])};
}

// A radix-R4 type I butterfly (R4 = 4 or 8, the latter both radix-8
// stages) on the lanes of v[0], v[step], ...; outputs 1 .. R4 - 1
// twiddled by f except in the lanes of Plain.
template <int R4, int Plain, class B>
inline void TypeILanes(LineRegister* v, int step, const B& bf, const LaneFactor* f)
{
    LineRegister x[R4];
    for (int q = 0; q < R4; ++q) x[q] = v[q * step];
    bf(x);
    v[0] = x[0];
    for (int q = 1; q < R4; ++q) v[q * step] = Select<Plain>(f[q - 1].Apply(x[q]), x[q]);
}

// The central radix-2 butterfly on v[0], v[step]: the lanes of Plain
// without factor, those of Quarter the +-i case, the others twiddled by f.
template <int Plain, int Quarter> inline void Radix2Lanes(LineRegister* v, int step, double ss, const LaneFactor& f)
{
    const LineRegister a = v[0], b = v[step];
    v[0] = b + a;
    const LineRegister d = a - b;
    const LineRegister quarter = LineRegister::ImRe(b - a, a - b) * LineRegister::Both(ss);
    v[step] = Select<Plain>(Select<Quarter>(f.Apply(d), quarter), d);
}

// A type II block of the last pass (jstep 1) whose row i starts at
// register v[i step]: output q of row i goes to point i of row q.
inline void LastBlockLanes(LineRegister* v, int step, const Radix4& bf)
{
    const int perRow = 4 / lineLanes;
    LineRegister x[4 * perRow];
    for (int i = 0; i < 4; ++i)
        for (int h = 0; h < perRow; ++h) x[i * perRow + h] = v[i * step + h];
    TransposeRows(x);
    // x[q perRow + g]: point q of the rows g lineLanes and on.
    for (int g = 0; g < perRow; ++g) {
        LineRegister y[4];
        for (int q = 0; q < 4; ++q) y[q] = x[q * perRow + g];
        bf(y);
        for (int q = 0; q < 4; ++q) v[q * step + g] = y[q];
    }
}

// The lines' factors, loaded once for all lines of a call: first[c] for
// the type I pass at level 1 (k = lineLanes c + lane), second[c] for the pass at
// level 4 (n 32: the radix-2 factor; n 64: radix 4; n 128: radix 8).
struct WholeLineFactors {
    LaneFactor first[32 / lineLanes][3];
    LaneFactor second[4 / lineLanes][7];
};

// A type I pass on lane groups c = 0 .. groups - 1 at v + c, k 0 (group 0,
// lane 0) without factors.
template <int R4, class B, int F>
inline void TypeIGroups(LineRegister* v, int groups, int step, const B& bf, const LaneFactor (*f)[F])
{
    for (int c = 0; c < groups; ++c) {
        if (c == 0)
            TypeILanes<R4, LaneDoubles(0)>(v, step, bf, f[0]);
        else
            TypeILanes<R4, 0>(v + c, step, bf, f[c]);
    }
}

template <int N> inline void WholeLine(Complex* line, const WholeLineFactors& f, const Radix4& bf, const Radix8& bf8)
{
    const int lanes = lineLanes;
    LineRegister v[N / lanes];
    for (int j = 0; j < N / lanes; ++j) v[j] = LineRegister::Load(line + lanes * j);
    // Type I radix 4 at level 1, jstep n / 4.
    TypeIGroups<4>(v, N / 4 / lanes, N / 4 / lanes, bf, f.first);
    if (N == 16) {
        LastBlockLanes(v, 4 / lanes, bf);
    } else if (N == 32) {
        // Level 4, jstep 4: k = 0 plain, k = 2 the +-i case, the lanes of
        // group 0 with four lanes, lane 0 of group 1 with two.
        for (int t = 0; t < 4; ++t) {
            LineRegister* at = v + 8 * t / lanes;
            if (lanes == 4) {
                Radix2Lanes<LaneDoubles(0), LaneDoubles(2)>(at, 1, bf.ss, f.second[0][0]);
            } else {
                Radix2Lanes<LaneDoubles(0), 0>(at, 2, bf.ss, f.second[0][0]);
                Radix2Lanes<0, LaneDoubles(0)>(at + 1, 2, bf.ss, f.second[1][0]);
            }
        }
        for (int b = 0; b < 2; ++b) LastBlockLanes(v + 4 * b / lanes, 8 / lanes, bf);
    } else if (N == 64) {
        // Type I radix 4 at level 4, jstep 4.
        for (int t = 0; t < 4; ++t) TypeIGroups<4>(v + 16 * t / lanes, 4 / lanes, 4 / lanes, bf, f.second);
        for (int b = 0; b < 4; ++b) LastBlockLanes(v + 4 * b / lanes, 16 / lanes, bf);
    } else {
        // Both radix-8 stages at level 4, jstep 4.
        for (int t = 0; t < 4; ++t) TypeIGroups<8>(v + 32 * t / lanes, 4 / lanes, 4 / lanes, bf8, f.second);
        for (int b = 0; b < 8; ++b) LastBlockLanes(v + 4 * b / lanes, 32 / lanes, bf);
    }
    for (int j = 0; j < N / lanes; ++j) v[j].Store(line + lanes * j);
}

// lot lines of n (a length the instruction set holds whole: see
// gpfa_avx512::WholeLineLength and gpfa_avx::WholeLineLength) jump apart,
// element m of line l at ab[l * jump + m]; trigs the 2-part's table.
inline void WholeLines(Complex* ab, const Complex* trigs, int jump, int n, int lot, FftDirection isign)
{
    const double s = SignOf(isign);
    const Radix4 bf{Radix4Ss(RotationMu(1, 4, isign))};
    const Radix8 bf8{Radix8For(RotationMu(1, 8, isign))};
    WholeLineFactors f;
    for (int c = 0; c < n / 4 / lineLanes; ++c) LoadLaneFactors(f.first[c], 3, trigs, 1, lineLanes * c, s);
    const int secondFactors = n == 32 ? 1 : n == 64 ? 3 : 7;
    if (n > 16)
        for (int c = 0; c < 4 / lineLanes; ++c) LoadLaneFactors(f.second[c], secondFactors, trigs, 4, lineLanes * c, s);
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
