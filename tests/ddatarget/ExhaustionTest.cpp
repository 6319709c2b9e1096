// The front door under caps on threads and memory: a thread that cannot
// start leaves the build on fewer threads (one note, the same target), and
// dipoles that do not fit in memory are refused on one thread as on many.

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/util/TestUtil.h"

namespace {

const std::string program = std::string(DDA_BIN_DIR) + "/ddatarget";

// About 80 planes: a worker for each (no progress is drawn off a terminal).
const std::string ball = "Ellipsoid(z,40,40,40,0);";

const std::regex shortfall("ThreadPool\\. A thread cannot start \\(Resource temporarily unavailable\\): working with "
                           "([0-9]+) of the ([0-9]+) threads asked for\\.\n");

TEST(DdatargetExhaustion, ThreadsThatCannotStartLeaveFewerWorkers)
{
    // The capped process runs as another user: it writes into a folder
    // open to all.
    testutil::TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 01777), 0);
    const std::string expected = dir.File("free.txt"), written = dir.File("capped.txt");
    const testutil::ProcessResult free =
        testutil::RunProcess(program, {"build", ball, "--threads", "1000", "-o", expected}, "");
    ASSERT_EQ(free.status, 0) << free.err;

    struct Row {
        const char* what;
        testutil::ProcessLimits limits;
        const char* workers;    // what the note says, or null: any count below the planes
        bool mayRunOutOfMemory; // the stacks that started may leave no room for the dipoles
    };
    testutil::ProcessLimits processes, memory;
    processes.threads = 2; // the process and two threads
    memory.bytes = 400u << 20;
    const Row rows[] = {
        {"a process-count cap", processes, "3", false},
        {"an address-space cap: 80 stacks do not fit", memory, nullptr, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.limits.bytes > 0 && testutil::SanitizedBuild()) {
            std::printf("skipped (sanitizer's shadow memory): %s\n", r.what);
            continue;
        }
        std::remove(written.c_str());
        const testutil::ProcessResult capped =
            testutil::RunProcess(program, {"build", ball, "--threads", "1000", "-v", "-o", written}, "", "", r.limits);
        if (capped.status == testutil::cannotCap) {
            std::printf("skipped (no right to change the user): %s\n", r.what);
            continue;
        }
        if (r.mayRunOutOfMemory && capped.status == 1) {
            // Out of memory in the scan or in writing: said, never an abort.
            EXPECT_TRUE(capped.err.find("Cannot allocate") != std::string::npos ||
                        capped.err.find("out of memory") != std::string::npos)
                << capped.err;
        } else {
            EXPECT_EQ(capped.status, 0) << capped.err;
            EXPECT_TRUE(testutil::ReadFile(written) == testutil::ReadFile(expected)) << "the same target";
        }
        std::smatch note;
        ASSERT_TRUE(std::regex_search(capped.err, note, shortfall)) << capped.err;
        if (r.workers != nullptr) {
            EXPECT_EQ(note[1].str(), r.workers);
        }
        EXPECT_LT(std::stoi(note[1].str()), std::stoi(note[2].str()));
        EXPECT_GE(std::stoi(note[2].str()), 80) << "a worker per plane";
        const std::string after = note.suffix();
        EXPECT_FALSE(std::regex_search(after, shortfall)) << "said once";
    }
}

TEST(DdatargetExhaustion, DipolesBeyondTheMemoryAreRefusedOnOneThread)
{
    if (testutil::SanitizedBuild()) GTEST_SKIP() << "the sanitizer's shadow memory leaves no room for a cap";
    // 216 million dipoles do not fit in 1 GB of address space.
    testutil::ProcessLimits memory;
    memory.bytes = 1000u << 20;
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const testutil::ProcessResult r = testutil::RunProcess(
            program, {"info", "-q", "Brick(z,600,600,600,0);", "--threads", threads}, "", "", memory);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("ConstructTarget::Build. Cannot allocate the dipoles.\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("ddatarget: the dipoles of the target do not fit in the memory this process may use.\n"),
                  std::string::npos)
            << r.err;
    }
}

} // namespace
