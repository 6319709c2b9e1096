#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "General/ParallelFor.h"
#include "General/Threads.h"

namespace {

struct Shape {
    size_t count;
    int threads;
};

class ParallelForShapes : public testing::TestWithParam<Shape> {};

} // namespace

// Every item runs exactly once, on a worker in range, and each worker sees
// its items in increasing order (what the ordered join of the scan relies
// on).
TEST_P(ParallelForShapes, EveryItemOnceAndEachWorkerInIncreasingOrder)
{
    const Shape s = GetParam();
    const int workers = ParallelWorkers(s.count, s.threads);
    ASSERT_GE(workers, 1);
    EXPECT_LE(static_cast<size_t>(workers), std::max<size_t>(s.count, 1));
    if (DDA_THREADING) {
        EXPECT_EQ(workers, s.count == 0 ? 1 : std::min<int>(s.threads, static_cast<int>(s.count)));
    }

    std::vector<std::atomic<int>> runs(s.count);
    for (auto& r : runs) r = 0;
    std::vector<std::vector<size_t>> seen(static_cast<size_t>(workers));
    std::atomic<bool> badWorker{false};
    ParallelFor(s.count, s.threads, [&](size_t item, int worker) {
        if (worker < 0 || worker >= workers) {
            badWorker = true;
            return;
        }
        ++runs[item];
        seen[static_cast<size_t>(worker)].push_back(item); // one writer per worker
    });
    EXPECT_FALSE(badWorker);
    for (size_t i = 0; i < s.count; ++i) EXPECT_EQ(runs[i], 1) << "item " << i;
    for (const auto& items : seen) EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParallelForShapes,
                         testing::Values(Shape{0, 4},    // nothing to do
                                         Shape{1, 7},    // fewer items than threads
                                         Shape{5, 3},    // a few items each
                                         Shape{1000, 1}, // inline
                                         Shape{1000, 2}, Shape{1000, 7}));

TEST(ParallelFor, OneThreadRunsInOrderOnTheCaller)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<size_t> order;
    bool elsewhere = false;
    ParallelFor(6, 1, [&](size_t item, int worker) {
        order.push_back(item);
        elsewhere = elsewhere || worker != 0 || std::this_thread::get_id() != caller;
    });
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

// Reports come on the calling thread, never decrease, stay within [0, 1]
// and end with exactly 1; a computation that outlasts the interval reports
// before it ends.
TEST(ParallelFor, ProgressOnTheCallerEndsWithOne)
{
    for (int threads : {1, 3}) {
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<double> reports;
        bool elsewhere = false;
        std::mutex lock;
        std::condition_variable reported;
        ParallelFor(
            4, threads,
            [&](size_t item, int) {
                if (item != 0) return;
                if (ParallelWorkers(4, threads) == 1) {
                    // Inline, a report can only follow an item that outlasts the interval.
                    std::this_thread::sleep_for(std::chrono::duration<double>(ProgressInterval * 1.5));
                } else {
                    std::unique_lock<std::mutex> hold(lock);
                    reported.wait(hold, [&] { return !reports.empty(); });
                }
            },
            [&](double f) {
                std::lock_guard<std::mutex> hold(lock);
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                reports.push_back(f);
                reported.notify_all();
            });
        SCOPED_TRACE(threads);
        EXPECT_FALSE(elsewhere);
        ASSERT_GE(reports.size(), 2u);
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_GE(reports.front(), 0.0);
        EXPECT_LT(reports.front(), 1.0);
        EXPECT_EQ(reports.back(), 1.0);
    }
}

TEST(ParallelFor, ProgressOfNothingIsOneReportOfOne)
{
    std::vector<double> reports;
    ParallelFor(
        0, 4, [](size_t, int) {}, [&](double f) { reports.push_back(f); });
    EXPECT_EQ(reports, std::vector<double>{1.0});
}
