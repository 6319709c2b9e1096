#include "General/ParallelText.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/util/TestUtil.h"

namespace {

// Line i of a made-up file: its number and a length that varies.
void Lines(size_t first, size_t n, TextBuffer& out)
{
    for (size_t i = first; i < first + n; ++i) {
        out.PutUnsigned(i, 6);
        out.Put(std::string(i % 7, 'x'));
        out.Put('\n');
    }
}

// A buffer that hands on blocks and fails once it has taken `limit` bytes.
class FailingBuffer : public TextBuffer {
public:
    explicit FailingBuffer(size_t l) : TextBuffer(64), limit(l) {}
    bool Flush() override
    {
        taken += Size();
        Clear();
        return taken <= limit;
    }
    size_t taken = 0;

private:
    size_t limit;
};

} // namespace

// The same bytes at every thread count and block size, with the count a
// multiple of the block or not, and none at all.
TEST(ParallelText, SameBytesAsOneThread)
{
    struct Row {
        size_t count, block;
    };
    for (const Row& row : std::vector<Row>{{0, 10}, {1, 10}, {10, 10}, {1001, 10}, {1001, 1}, {50000, 333}}) {
        TextBuffer expected;
        Lines(0, row.count, expected);
        for (int threads : {1, 2, 15}) {
            TextBuffer out;
            ASSERT_TRUE(ParallelText(out, row.count, row.block, Lines, threads));
            EXPECT_EQ(out.Text(), expected.Text())
                << row.count << " lines, blocks of " << row.block << ", " << threads << " threads";
        }
    }
}

TEST(ParallelText, AFailedOutputStopsIt)
{
    for (int threads : {1, 4}) {
        FailingBuffer out(1000);
        EXPECT_FALSE(ParallelText(out, 100000, 100, Lines, threads)) << threads;
        EXPECT_LT(out.taken, 100000u * 6) << threads; // it stopped early
    }
}

// Where the pool cannot start the threads asked for, the fewer that run do
// every block (no worker waits for one that never started), in a child
// whose threads are capped.
TEST(ParallelTextFork, FewerThreadsThanAskedForDoItAll)
{
    TextBuffer expected;
    Lines(0, 200000, expected);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60); // a child that hangs ends
        if (!testutil::CapThreads(1)) _exit(77);
        TextBuffer out;
        const bool ok = ParallelText(out, 200000, 100, Lines, 15);
        _exit(ok && out.Text() == expected.Text() ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to cap the threads";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
