#ifndef FFTKIT_GPFALINES_H
#define FFTKIT_GPFALINES_H

// Multiple transforms of one length through the three factor kernels of
// FftEngineGpfaft, either in the caller's array or a few lines at a time
// through a small contiguous scratch block. Every line meets exactly the
// same double operations either way (the kernels treat each line on its
// own), so the results are the same bits.

#include <atomic>
#include <cstddef>

#include "General/Complex.h"
#include "fftkit/AbstractFftEngine.h"

class ThreadPool;

namespace gpfa {

// The factor kernels, each for the instruction set the processor runs
// (the AVX build where active, else the plain one); the arguments are those
// of FftEngineGpfaft::Gpfa2f and its kin.
void Factor2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int mm, int lot, FftDirection isign);
void Factor3(Complex* ab, const Complex* trigs, int inc, int jump, int n, int mm, int lot, FftDirection isign);
void Factor5(Complex* ab, const Complex* trigs, int inc, int jump, int n, int mm, int lot, FftDirection isign);

// An admissible length n = 2^nj[0] 3^nj[1] 5^nj[2] with its table.
struct Factoring {
    const Complex* trigs;
    int n;
    unsigned nj[3];

    // lot transforms in place, element m of transform l at
    // ab[l * jump + m * inc]: the kernels of 2, 3 and 5 in this order.
    void Transform(Complex* ab, int inc, int jump, int lot, FftDirection isign) const;
};

// The most a scratch block may hold, per thread.
const size_t scratchBytes = 256 * 1024;

// How lines go through the scratch block: `lines` at a time, element m of
// line l at scratch[m * stride + l] (so the kernels run with inc = stride,
// jump = 1). lines == 0: the lines are transformed where they are.
struct Blocking {
    int lines;
    int stride;

    // The values a block of lines of n takes, rounded up to whole cache
    // lines (4 values), so that blocks side by side stay aligned.
    size_t Elements(int n) const { return lines == 0 ? 0 : (static_cast<size_t>(n) * stride + 3) / 4 * 4; }
};

// The rule's limits: lines of at least minGatheredLineBytes with
// neighbouring elements are gathered; lines side by side are gathered when
// one line spans more than maxInPlaceSpanBytes; a block holds at most
// maxBlockLines lines (the kernels' own block).
const size_t minGatheredLineBytes = 48 * 16;
const size_t maxInPlaceSpanBytes = 512 * 1024;
const int maxBlockLines = 64;

// The blocking of lines of length n whose elements lie inc apart and whose
// starts lie jump apart: a scratch block where the strides would make the
// kernels thrash the cache, none elsewhere.
Blocking ChooseBlocking(int n, int inc, int jump);

// A block of at most `lines` lines of length n with its padded stride: the
// most that fit in scratchBytes, a multiple of 8 where 8 fit, else 4 or 2;
// no blocking when not even 2 fit.
Blocking BlockOf(int n, int lines);

// Lines first, first + 1, ... below last of a lot, as Factoring::Transform
// would do them, through blocking b; scratch holds b.Elements(f.n) values
// (unused when b.lines is 0).
void TransformLines(const Factoring& f, Complex* ab, int inc, int jump, int first, int last, FftDirection isign,
                    const Blocking& b, Complex* scratch);

// The lines of a lot handed out to workers: items of `chunk` lines.
struct LotChunks {
    int lot;
    int chunk;

    int Items() const { return lot <= 0 ? 0 : 1 + (lot - 1) / chunk; }
    int First(int item) const { return item * chunk; }
    int Last(int item) const { return lot - item * chunk < chunk ? lot : (item + 1) * chunk; }
};

// Lines of a lot handed out to `workers`: items of whole blocks (of
// b.lines, in place of the kernels' 64), about four items a worker, but at
// most maxChunkLines lines, so that the lines of an item lie on a few pages
// and the items stay many.
const int maxChunkLines = 1024;
LotChunks ChunksOf(int lot, const Blocking& b, int workers);

// The lines of a lot handed out to workers as they come, in shrinking
// items of whole blocks (of b.lines, in place of the kernels' 64): each
// item is about a (2 * workers)-th of the lines left, at most
// maxChunkLines, at least a block (the last item may hold less). The large
// items first keep a worker's lines on few pages; the small ones last let
// workers that started late or run slower (another process on their core)
// finish together with the others. The items depend on the order the
// workers come in, the lines' results do not.
class GuidedLines {
public:
    GuidedLines(int lot, const Blocking& b, int workers);
    GuidedLines(const GuidedLines&) = delete;
    GuidedLines& operator=(const GuidedLines&) = delete;

    // The next item, lines first, first + 1, ... below last; false when
    // every line has been handed out.
    bool Take(int& first, int& last);

private:
    std::atomic<int> next;
    const int lot;
    const int unit;
    const int share;
};

// The whole lot, as Factoring::Transform would do it, shared among
// `threads` workers of the pool (1: on the calling thread alone) through
// blocking b. scratch holds threads * b.Elements(f.n) values, a block for
// each worker.
void TransformLot(const Factoring& f, Complex* ab, int inc, int jump, int lot, FftDirection isign, const Blocking& b,
                  int threads, ThreadPool& pool, Complex* scratch);

} // namespace gpfa

#endif
