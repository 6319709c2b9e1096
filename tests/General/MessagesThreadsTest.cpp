/*
 * Checks message delivery through a replaceable sink and the thread count setting. Both are
 * process-wide state, so the tests put back standard error and the default count before they end.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "General/Messages.h"
#include "General/Threads.h"

namespace {
// The context must be the std::string given to SetMessageSink. There is no lock here, so the
// threaded test depends on messages being delivered one at a time.
void Collect(void* context, const char* text) { static_cast<std::string*>(context)->append(text); }
} // namespace

TEST(Messages, SinkReceivesWholeFormattedMessagesAndNullRestoresStandardError)
{
    std::string seen;
    SetMessageSink(Collect, &seen);
    Message("%s = %d\n", "Count", 42);
    MessageText("plain\n");
    std::string longWord(2000, 'w'); // beyond the formatter's first buffer
    Message("<%s>", longWord.c_str());
    // The sink points at a local string and has to be removed before that goes out of scope.
    SetMessageSink(nullptr, nullptr);
    EXPECT_EQ(seen, "Count = 42\nplain\n<" + longWord + ">");

    testing::internal::CaptureStderr();
    Message("back on %s\n", "stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "back on stderr\n");
    EXPECT_EQ(seen.size(),
              std::string("Count = 42\nplain\n<>").size() + longWord.size()); // nothing more reached the old sink
}

TEST(Messages, LinesFromSeveralThreadsArriveWhole)
{
    std::string seen;
    SetMessageSink(Collect, &seen);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 200; ++i) Message("%s\n", "abcdefghij");
        });
    for (auto& w : workers) w.join();
    SetMessageSink(nullptr, nullptr);
    std::string expected;
    // 4 threads times 200 messages give 800 lines. They are identical, so thread order does not
    // matter, but a line split by another would differ.
    for (int i = 0; i < 800; ++i) expected += "abcdefghij\n";
    EXPECT_EQ(seen, expected);
}

TEST(Threads, DefaultIsTheAvailableCpusAndSettingsHold)
{
    const int available = AvailableCpuCount();
    ASSERT_GE(available, 1);
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? available : 1);
    SetThreadCount(3);
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? 3 : 1);
    SetThreadCount(1);
    EXPECT_EQ(GetThreadCount(), 1);
    SetThreadCount(0); // back to the default
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? available : 1);
    // A negative count acts like 0 and selects the default.
    SetThreadCount(-5);
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? available : 1);
}
