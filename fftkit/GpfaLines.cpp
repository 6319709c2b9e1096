#include "fftkit/GpfaLines.h"

#include <cstring>

#include "General/ThreadPool.h"
#include "fftkit/GpfaAvx.h"
#include "fftkit/GpfaAvx512.h"

namespace gpfa {

void Factoring::Transform(Complex* ab, int inc, int jump, int lot, FftDirection isign) const
{
    const Complex* t = trigs;
    if (nj[0] > 0) {
        Factor2(ab, t, inc, jump, n, static_cast<int>(nj[0]), lot, isign);
        t += 1 << nj[0];
    }
    if (nj[1] > 0) {
        Factor3(ab, t, inc, jump, n, static_cast<int>(nj[1]), lot, isign);
        int p = 1;
        for (unsigned i = 0; i < nj[1]; ++i) p *= 3;
        t += p;
    }
    if (nj[2] > 0) Factor5(ab, t, inc, jump, n, static_cast<int>(nj[2]), lot, isign);
}

namespace {

// Moves the values of `lines` lines (element m of line l at
// ab[l * jump + m * inc]) into the block (to block[m * stride + l]), or
// with ToBlock false back. Reads and writes run along the shorter stride;
// contiguous lines go four at a time, so that the block is written in
// whole cache lines.
template <bool ToBlock> void Move(Complex* ab, int inc, int jump, int n, int lines, Complex* block, int stride)
{
    const auto move = [](Complex& line, Complex& blocked) {
        if (ToBlock)
            blocked = line;
        else
            line = blocked;
    };
    const ptrdiff_t in = inc, jp = jump, st = stride;
    if (jump == 1) {
        for (ptrdiff_t m = 0; m < n; ++m) {
            Complex* line = ab + m * in;
            Complex* blocked = block + m * st;
            if (ToBlock)
                std::memcpy(static_cast<void*>(blocked), line, lines * sizeof(Complex));
            else
                std::memcpy(static_cast<void*>(line), blocked, lines * sizeof(Complex));
        }
    } else if (inc < jump) {
        // Contiguous lines (the x axis) by the AVX tiles where they run.
        ptrdiff_t l =
            inc == 1 && gpfa_avx::Active() ? gpfa_avx::MoveContiguous(ToBlock, ab, jump, n, lines, block, stride) : 0;
        for (; l + 4 <= lines; l += 4)
            for (ptrdiff_t m = 0; m < n; ++m)
                for (ptrdiff_t i = 0; i < 4; ++i) move(ab[(l + i) * jp + m * in], block[m * st + l + i]);
        for (; l < lines; ++l)
            for (ptrdiff_t m = 0; m < n; ++m) move(ab[l * jp + m * in], block[m * st + l]);
    } else {
        for (ptrdiff_t m = 0; m < n; ++m)
            for (ptrdiff_t l = 0; l < lines; ++l) move(ab[l * jp + m * in], block[m * st + l]);
    }
}

} // namespace

Blocking BlockOf(int n, int lines)
{
    // A stride of a power of two would map the points of a line onto few
    // cache sets again: 4 more than a multiple of 8 makes the rows an odd
    // number of cache lines long and keeps them 32-byte aligned.
    const auto fits = [n](int l) { return static_cast<size_t>(n) * (l + 4) * sizeof(Complex) <= scratchBytes; };
    if (lines >= 8) {
        lines -= lines % 8;
        while (lines >= 8 && !fits(lines)) lines -= 8;
        if (lines >= 8) return Blocking{lines, lines + 4};
        lines = 4;
    }
    for (; lines >= 2; lines /= 2)
        if (fits(lines)) return Blocking{lines, lines + 4};
    return Blocking{0, 0};
}

Blocking ChooseBlocking(int n, int inc, int jump)
{
    // Strides of 0 or below (allowed by the interface, met by no axis) stay
    // as the kernels take them.
    if (n < 2 || inc <= 0 || jump <= 0) return Blocking{0, 0};
    const size_t bytes = sizeof(Complex);
    if (inc == 1 && jump >= n) {
        // Contiguous lines: in place the kernels pair values of two lines a
        // whole line apart; gathered, the values of neighbouring lines lie
        // side by side. Short lines stay in the cache in place, and lines
        // the kernels hold whole in registers are read and written once.
        if (static_cast<size_t>(n) * bytes < minGatheredLineBytes || gpfa_avx512::HoldsWholeLines(n))
            return Blocking{0, 0};
        return BlockOf(n, maxBlockLines);
    }
    if (jump == 1) {
        // Lines side by side, their points inc apart: the points of a line
        // spread over a span the cache cannot hold map onto few sets.
        if (static_cast<size_t>(n) * inc * bytes <= maxInPlaceSpanBytes) return Blocking{0, 0};
        return BlockOf(n, maxBlockLines);
    }
    return Blocking{0, 0};
}

void TransformLines(const Factoring& f, Complex* ab, int inc, int jump, int first, int last, FftDirection isign,
                    const Blocking& b, Complex* scratch)
{
    if (last <= first) return;
    if (b.lines == 0) {
        f.Transform(ab + static_cast<ptrdiff_t>(first) * jump, inc, jump, last - first, isign);
        return;
    }
    for (int l = first; l < last; l += b.lines) {
        const int lines = last - l < b.lines ? last - l : b.lines;
        Complex* at = ab + static_cast<ptrdiff_t>(l) * jump;
        Move<true>(at, inc, jump, f.n, lines, scratch, b.stride);
        f.Transform(scratch, b.stride, 1, lines, isign);
        Move<false>(at, inc, jump, f.n, lines, scratch, b.stride);
    }
}

LotChunks ChunksOf(int lot, const Blocking& b, int workers)
{
    const int unit = b.lines > 0 ? b.lines : maxBlockLines;
    int chunk = workers > 0 ? lot / (4 * workers) : lot;
    if (chunk > maxChunkLines) chunk = maxChunkLines;
    chunk -= chunk % unit;
    return LotChunks{lot, chunk > unit ? chunk : unit};
}

GuidedLines::GuidedLines(int lot_, const Blocking& b, int workers)
    : next(0), lot(lot_ > 0 ? lot_ : 0), unit(b.lines > 0 ? b.lines : maxBlockLines),
      share(workers > 1 ? 2 * workers : 1)
{
}

bool GuidedLines::Take(int& first, int& last)
{
    // The counter only splits the lot: what the lines hold is handed over
    // by the pool's start and end of a job and by Sync.
    int start = next.load(std::memory_order_relaxed);
    for (;;) {
        const int left = lot - start;
        if (left <= 0) return false;
        int size = left / share;
        if (size > maxChunkLines) size = maxChunkLines;
        size -= size % unit;
        if (size < unit) size = unit;
        if (size > left) size = left;
        if (next.compare_exchange_weak(start, start + size, std::memory_order_relaxed)) {
            first = start;
            last = start + size;
            return true;
        }
    }
}

void TransformLot(const Factoring& f, Complex* ab, int inc, int jump, int lot, FftDirection isign, const Blocking& b,
                  int threads, ThreadPool& pool, Complex* scratch)
{
    // No more workers than blocks.
    const int unit = b.lines > 0 ? b.lines : maxBlockLines;
    const int blocks = lot <= 0 ? 0 : 1 + (lot - 1) / unit;
    if (threads > blocks) threads = blocks;
    if (threads <= 1) {
        TransformLines(f, ab, inc, jump, 0, lot, isign, b, scratch);
        return;
    }
    const size_t block = b.Elements(f.n);
    GuidedLines lines(lot, b, threads);
    auto body = [&](ThreadTeam&, int worker) {
        Complex* mine = scratch + worker * block;
        for (int first, last; lines.Take(first, last);) TransformLines(f, ab, inc, jump, first, last, isign, b, mine);
    };
    pool.Run(threads, body);
}

} // namespace gpfa
