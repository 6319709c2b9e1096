// The thread pool under ParallelFor and the transforms: jobs in phases,
// jobs that meet (nested, from several threads, after a fork), and threads
// that cannot start. The tests named ThreadPool.* also run under
// ThreadSanitizer (label tsan).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "General/ParallelFor.h"
#include "General/ThreadPool.h"
#include "General/Threads.h"
#include "tests/util/TestUtil.h"

namespace {

// Sums of item + 1 over `count` items on `threads` threads, checking that
// each item ran once on a worker in range; -1 when one did not.
long long CheckedSum(size_t count, int threads)
{
    const int workers = ParallelWorkers(count, threads);
    std::vector<std::atomic<int>> runs(count);
    std::atomic<long long> sum{0};
    std::atomic<bool> bad{false};
    ParallelFor(count, threads, [&](size_t item, int worker) {
        if (worker < 0 || worker >= workers || runs[item].fetch_add(1) != 0) bad = true;
        sum += static_cast<long long>(item) + 1;
    });
    return bad ? -1 : sum.load();
}

long long Expected(size_t count) { return static_cast<long long>(count) * (static_cast<long long>(count) + 1) / 2; }

} // namespace

TEST(ThreadPool, RunsEachJobOnItsWorkersInPhases)
{
    // Each worker writes its share of phase 1; after Sync every worker sees
    // all of it. The pool keeps its threads from job to job, more or fewer
    // of them taking part.
    ThreadPool pool;
    int most = 0;
    for (int count : {5, 2, 7, 1, 3}) {
        SCOPED_TRACE(count);
        const int items = 64;
        std::vector<int> first(items, 0);
        std::atomic<int> wrong{0};
        std::atomic<int> workers{0};
        WorkQueue one(items), two(items);
        auto body = [&](ThreadTeam& team, int worker) {
            if (worker >= team.Size()) wrong.fetch_add(1);
            workers.fetch_add(1);
            for (int i; one.Take(i);) first[i] = i + 1;
            team.Sync();
            for (int i; two.Take(i);)
                if (first[(i + 1) % items] != (i + 1) % items + 1) wrong.fetch_add(1);
            team.Sync();
        };
        pool.Run(count, body);
        most = std::max(most, count - 1);
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(workers.load(), DDA_THREADING ? count : 1);
        EXPECT_EQ(pool.Threads(), DDA_THREADING ? most : 0) << "the threads stay from job to job";
    }
}

TEST(ThreadPool, ALatchEndsAPhaseWhenItsItemsAreDone)
{
    // Items counted down one and several at a time; after Wait every worker
    // sees what the others wrote. A latch of no items does not wait.
    ThreadPool pool;
    const int items = 96;
    std::vector<int> written(items, 0);
    std::atomic<int> wrong{0};
    WorkQueue ones(items / 2), pairs(items / 4);
    WorkLatch done(items);
    WorkLatch none(0);
    auto body = [&](ThreadTeam&, int) {
        none.Wait();
        for (int i; ones.Take(i);) {
            written[i] = i + 1;
            done.CountDown();
        }
        for (int p; pairs.Take(p);) {
            const int i = items / 2 + 2 * p;
            written[i] = i + 1;
            written[i + 1] = i + 2;
            done.CountDown(2);
        }
        done.Wait();
        for (int i = 0; i < items; ++i)
            if (written[i] != i + 1) wrong.fetch_add(1);
    };
    pool.Run(4, body);
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ThreadPool, NoBodyRunsForAJobThatHasReturned)
{
    // Short jobs one after another: the caller often does all the work
    // before a worker wakes, and a worker that comes late must stay out of
    // the job that returned (its body and team are gone) and take the next.
    ThreadPool pool;
    std::atomic<int> returned{0};
    std::atomic<int> wrong{0};
    std::atomic<long> runs{0};
    for (int job = 1; job <= 2000; ++job) {
        WorkQueue items(3);
        std::atomic<int> taken{0};
        auto body = [&](ThreadTeam& team, int worker) {
            if (returned.load() >= job || worker >= team.Size()) wrong.fetch_add(1);
            runs.fetch_add(1);
            for (int i; items.Take(i);) taken.fetch_add(1);
        };
        pool.Run(4, body);
        if (taken.load() != 3) wrong.fetch_add(1);
        returned.store(job);
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(runs.load(), 2000);
    EXPECT_LE(runs.load(), 4 * 2000);
}

TEST(ThreadPool, JobsThatMeetNeverWaitForEachOther)
{
    // Calls from inside a call, and calls from several threads at once,
    // each find a pool (the shared one is held by one of them).
    std::atomic<bool> bad{false};
    ParallelFor(8, 4, [&](size_t, int) {
        if (CheckedSum(50, 3) != Expected(50)) bad = true;
    });
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                if (CheckedSum(200, 4) != Expected(200)) bad = true;
        });
    for (std::thread& c : callers) c.join();
    EXPECT_FALSE(bad);
}

TEST(ThreadPool, AnExceptionFromTheBodyReachesTheCaller)
{
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::atomic<int> ran{0};
        std::atomic<bool> thrown{false};
        EXPECT_THROW(ParallelFor(10000, threads,
                                 [&](size_t item, int) {
                                     ++ran;
                                     if (item == 10) {
                                         thrown = true;
                                         throw std::bad_alloc();
                                     }
                                     // The later items wait for the throw (a while at most), so that
                                     // a busy machine that holds up the throwing thread cannot let the
                                     // others finish every item first.
                                     const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                                     while (item > 10 && !thrown && std::chrono::steady_clock::now() < until)
                                         std::this_thread::yield();
                                 }),
                     std::bad_alloc);
        EXPECT_LT(ran.load(), 10000) << "the items stop";
        EXPECT_EQ(CheckedSum(100, threads), Expected(100)) << "the pool serves the next call";
    }
}

// A child made by fork has none of its parent's threads: its jobs run on
// threads of its own.
TEST(ThreadPoolFork, AChildRunsJobsOnThreadsOfItsOwn)
{
    ASSERT_EQ(CheckedSum(1000, 4), Expected(1000)); // the shared pool has threads
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30); // a child that hangs ends
        _exit(CheckedSum(1000, 4) == Expected(1000) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// In a process that may start two threads more: every job runs on the
// caller and the two, the first shortfall is said once, and nothing ends
// the process.
void RunWithTwoThreads()
{
    if (!testutil::CapThreads(2)) std::exit(testutil::cannotCap);
    bool good = CheckedSum(1000, 8) == Expected(1000) && CheckedSum(1000, 16) == Expected(1000);
    // A pool of its own (as an engine's) finds no thread left: its job runs
    // on the caller alone.
    ThreadPool pool;
    std::atomic<int> largest{0};
    auto body = [&](ThreadTeam& team, int worker) {
        if (worker >= team.Size()) largest = 1000;
        if (team.Size() > largest) largest = team.Size();
        team.Sync();
    };
    pool.Run(6, body);
    good = good && largest.load() == 1;
    // Leaves without the leak check at exit, which needs a thread of its own.
    std::fflush(nullptr);
    _exit(good ? 0 : 1);
}

TEST(ThreadPoolLimits, ThreadsThatCannotStartLeaveFewerWorkers)
{
    if (!DDA_THREADING) GTEST_SKIP() << "built without threads";
    if (::geteuid() != 0) GTEST_SKIP() << "capping the threads needs the right to change the user";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithTwoThreads(), testing::ExitedWithCode(0),
                "^ThreadPool\\. A thread cannot start \\(Resource temporarily unavailable\\): working with 3 of the 8 "
                "threads asked for\\.\n$");
}
