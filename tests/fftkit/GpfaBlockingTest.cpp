// The rule that sends lines through a scratch block, and its bound.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fftkit/GpfaAvx512.h"
#include "fftkit/GpfaLines.h"

namespace {

TEST(GpfaBlockingTest, TheRuleGathersWhereTheStridesThrashTheCache)
{
    // n, inc and jump go into the rule; lines and stride are the block it must choose.
    struct Row {
        const char* what;
        int n, inc, jump;
        int lines, stride; // 0, 0: in place
    };
    // An element takes 16 bytes, so lines side by side span n * inc * 16 bytes. With n = 128, inc
    // = 256 gives 524288, exactly 512 KiB, and stays in place; inc = 257 gives 526336 and is
    // gathered. For long lines the bound on the block sets the count: 2048 * 8 * 16 = 262144 bytes
    // still fit, which leaves room for four lines.
    const Row rows[] = {
        {"short contiguous lines stay", 32, 1, 32, 0, 0},
        {"the shortest gathered contiguous lines", 48, 1, 48, 64, 68},
        {"contiguous lines of 60", 60, 1, 60, 64, 68},
        {"contiguous lines of 256: 56 fit", 256, 1, 256, 56, 60},
        {"contiguous lines of 512", 512, 1, 512, 24, 28},
        {"contiguous lines of 2048", 2048, 1, 2048, 4, 8},
        {"contiguous lines too long for two in a block", 4096, 1, 4096, 0, 0},
        {"contiguous lines apart from each other", 60, 1, 100, 64, 68},
        {"lines side by side within 512 KiB", 128, 128, 1, 0, 0},
        {"lines side by side spanning 512 KiB exactly", 128, 256, 1, 0, 0},
        {"lines side by side spanning more", 128, 257, 1, 64, 68},
        {"z lines of 64 x 64 x 64", 64, 4096, 1, 64, 68},
        {"z lines of length 2", 2, 40960, 1, 64, 68},
        {"y lines of 256 x 256", 256, 256, 1, 56, 60},
        {"length 1 is never transformed", 1, 1000000, 1, 0, 0},
        {"other layouts stay", 64, 3, 7, 0, 0},
        {"interleaved lines stay", 64, 2, 1, 0, 0},
        {"backward strides stay", 64, -100000, 1, 0, 0},
    };
    for (const Row& r : rows) {
        const gpfa::Blocking b = gpfa::ChooseBlocking(r.n, r.inc, r.jump);
        EXPECT_EQ(b.lines, r.lines) << r.what;
        EXPECT_EQ(b.stride, r.stride) << r.what;
    }
    // Contiguous lines of 64 are gathered, unless the kernels hold them
    // whole in registers (AVX-512), side by side or apart.
    const bool whole = gpfa_avx512::HoldsWholeLines(64);
    // With jump 64 the lines touch, with 100 they lie apart. The expected block follows what the
    // machine's kernels can hold, so the test passes with and without AVX-512.
    for (int jump : {64, 100}) {
        const gpfa::Blocking b = gpfa::ChooseBlocking(64, 1, jump);
        EXPECT_EQ(b.lines, whole ? 0 : 64) << jump;
        EXPECT_EQ(b.stride, whole ? 0 : 68) << jump;
    }
}

TEST(GpfaBlockingTest, EveryBlockFitsTheBoundWithWholeAvxPairs)
{
    for (int n = 2; n <= 16384; ++n) {
        // Asking for the largest count makes BlockOf cut it down to what fits for this n.
        const gpfa::Blocking b = gpfa::BlockOf(n, gpfa::maxBlockLines);
        // The smallest block has two lines and a stride of 2 + 4 = 6, hence the factor 6. A
        // refusal is right only if even that block exceeds the bound, as 4096 * 6 * 16 = 393216
        // bytes do.
        if (b.lines == 0) {
            // Not even two lines of n fit.
            EXPECT_GT(static_cast<size_t>(n) * 6 * sizeof(Complex), gpfa::scratchBytes) << n;
            continue;
        }
        EXPECT_LE(b.Elements(n) * sizeof(Complex), gpfa::scratchBytes) << n;
        EXPECT_EQ(b.Elements(n) % 4, 0u) << n; // blocks side by side start on cache lines
        EXPECT_GE(b.lines, 2) << n;
        EXPECT_LE(b.lines, gpfa::maxBlockLines) << n;
        EXPECT_EQ(b.stride, b.lines + 4) << n;
        EXPECT_TRUE(b.lines % 8 == 0 || b.lines == 4 || b.lines == 2) << n;
        // The next larger block would not fit: the block is as large as allowed.
        const int next = b.lines >= 8 ? b.lines + 8 : 2 * b.lines;
        // Line counts go 2, 4, 8 and then up in eights. For n = 256 the block has 56 lines; the
        // next has 64 with a stride of 68, and its 256 * 68 * 16 = 278528 bytes must be too many.
        // At maxBlockLines the limit is the count and not the size, so nothing is checked.
        if (b.lines < gpfa::maxBlockLines) {
            EXPECT_GT(static_cast<size_t>(n) * (next + 4) * sizeof(Complex), gpfa::scratchBytes) << n;
        }
    }
}

TEST(GpfaBlockingTest, LotsAreHandedOutInWholeBlocks)
{
    struct Row {
        const char* what;
        int lot, lines, workers;
        int chunk, items;
    };
    // A chunk is the lot divided by four times the workers, at most 1024, rounded down to whole
    // blocks but never below one. In the first row 1000 / 4 = 250 becomes 7 * 32 = 224, which
    // takes five items. In the fourth 100 / 16 = 6 is raised to a block of 32.
    const Row rows[] = {
        {"one worker: a quarter of the lot", 1000, 32, 1, 224, 5},
        {"four items a worker", 4096, 64, 4, 256, 16},
        {"at most 1024 lines an item", 65536, 64, 4, 1024, 64},
        {"at least one block", 100, 32, 4, 32, 4},
        {"in place: blocks of 64", 640, 0, 2, 64, 10},
        {"an empty lot", 0, 0, 4, 64, 0},
    };
    for (const Row& r : rows) {
        const gpfa::LotChunks c =
            gpfa::ChunksOf(r.lot, gpfa::Blocking{r.lines, r.lines > 0 ? r.lines + 4 : 0}, r.workers);
        EXPECT_EQ(c.chunk, r.chunk) << r.what;
        EXPECT_EQ(c.Items(), r.items) << r.what;
        // An empty lot has no last item to ask about.
        if (c.Items() > 0) {
            // The last item is cut off at the end of the lot: in the first row it starts at 4 *
            // 224 = 896 and ends at 1000, not at 1120.
            EXPECT_EQ(c.Last(c.Items() - 1), r.lot) << r.what;
            EXPECT_EQ(c.First(c.Items() - 1), (c.Items() - 1) * c.chunk) << r.what;
        }
    }
}

TEST(GpfaBlockingTest, GuidedItemsShrinkInWholeBlocksAndCoverTheLot)
{
    struct Row {
        const char* what;
        int lot, lines, workers;
        std::vector<int> sizes;
    };
    // Each item takes what is left divided by twice the workers, rounded down to whole blocks.
    // With 300 lines, blocks of 8 and 2 workers, 300 / 4 = 75 gives 72, then 228 / 4 = 57 gives
    // 56. Near the end the minimum of one block holds, and the last item is the rest of 4.
    const Row rows[] = {
        {"an eighth of what is left, at least a block of 64",
         1000,
         64,
         4,
         {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 40}},
        {"at most 1024 lines an item", 9000, 64, 2, {1024, 1024, 1024, 1024, 1024, 960, 704, 512, 384, 320, 192,
                                                     192,  128,  64,   64,   64,   64,  64,  64,  64,  40}},
        {"blocks of 8", 300, 8, 2, {72, 56, 40, 32, 24, 16, 8, 8, 8, 8, 8, 8, 8, 4}},
        {"in place: blocks of 64", 200, 0, 3, {64, 64, 64, 8}},
        {"an empty lot", 0, 64, 4, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        gpfa::GuidedLines lines(r.lot, gpfa::Blocking{r.lines, r.lines > 0 ? r.lines + 4 : 0}, r.workers);
        std::vector<int> sizes;
        // The line at which the next item must start. Since each first equals the last before it,
        // the items leave no gap and do not overlap, and the check after the loop shows that they
        // reach the end of the lot.
        int expected = 0;
        for (int first, last; lines.Take(first, last);) {
            EXPECT_EQ(first, expected);
            sizes.push_back(last - first);
            expected = last;
        }
        EXPECT_EQ(expected, r.lot);
        EXPECT_EQ(sizes, r.sizes);
        int first = -1, last = -1;
        EXPECT_FALSE(lines.Take(first, last)); // stays empty
    }
}

} // namespace
