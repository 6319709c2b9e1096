/*
 * Checks message delivery to replaceable sinks, and the thread count setting. Messages are
 * formatted and handed to a callback with a context pointer, here a string or list local to the
 * test. The installed sink is shared by all threads and outlives the call that set it, so each
 * test that installs one removes it before its local storage goes away. The thread count is
 * likewise kept between calls, and its test ends on the default.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "General/Messages.h"
#include "General/Threads.h"

namespace {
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
    SetMessageSink(nullptr, nullptr);
    EXPECT_EQ(seen, "Count = 42\nplain\n<" + longWord + ">");

    // Capturing shows something only because the sink was removed above; with Collect still
    // installed the text would go to seen instead.
    testing::internal::CaptureStderr();
    Message("back on %s\n", "stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "back on stderr\n");
    EXPECT_EQ(seen.size(),
              std::string("Count = 42\nplain\n<>").size() + longWord.size()); // nothing more reached the old sink
}

namespace {
struct Typed {
    std::vector<std::pair<MessageKind, std::string>> seen;
};
void CollectTyped(void* context, MessageKind kind, const char* text)
{
    static_cast<Typed*>(context)->seen.emplace_back(kind, text);
}
void PassOnTyped(void* context, MessageKind kind, const char* text)
{
    // The context is the address of a pointer to the scope, not the scope itself, because the
    // scope's constructor needs the context before the scope's own address can be stored.
    const MessageSinkScope* scope = *static_cast<const MessageSinkScope* const*>(context);
    scope->PassOn(kind, text);
}
} // namespace

// Each message carries its kind, so that no host reads its wording; a scope
// puts back the sink before it, typed or not, and can pass messages on to it.
TEST(Messages, TypedSinksGetTheKindAndScopesRestoreTheSinkBefore)
{
    std::string plain;
    SetMessageSink(Collect, &plain);
    {
        Typed typed;
        MessageSinkScope scope(CollectTyped, &typed);
        Message("untyped %d\n", 1);
        MessageOf(MessageProgress, "half %s\n", "done");
        MessageTextOf(MessageNote, "listing\n");
        MessageOf(MessageError, "failed\n");
        const std::vector<std::pair<MessageKind, std::string>> expected = {{MessageWarning, "untyped 1\n"},
                                                                           {MessageProgress, "half done\n"},
                                                                           {MessageNote, "listing\n"},
                                                                           {MessageError, "failed\n"}};
        EXPECT_EQ(typed.seen, expected);
        {
            const MessageSinkScope* self = nullptr;
            MessageSinkScope inner(PassOnTyped, &self);
            // Must come before the first message inside the inner scope: until then self is null
            // and PassOnTyped would dereference it.
            self = &inner;
            MessageText("through\n"); // passed on to the sink before the inner scope
        }
        EXPECT_EQ(typed.seen.back().second, "through\n");
    }
    Message("after\n");
    SetMessageSink(nullptr, nullptr);
    // Equality also proves that nothing sent while the scopes were active leaked through to
    // Collect.
    EXPECT_EQ(plain, "after\n");
    EXPECT_STREQ(MessageKindName(MessageProgress), "progress");
    EXPECT_STREQ(MessageKindName(MessageKindEnd), "unknown");
}

TEST(Messages, LinesFromSeveralThreadsArriveWhole)
{
    // Collect appends without a lock, so this test relies on Message calling the sink from one
    // thread at a time.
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
    // 4 threads times 200 messages give 800 lines, all identical, so the order in which threads
    // interleave cannot matter; only a torn or lost line can.
    for (int i = 0; i < 800; ++i) expected += "abcdefghij\n";
    EXPECT_EQ(seen, expected);
}

TEST(Threads, DefaultIsTheAvailableCpusAndSettingsHold)
{
    const int available = AvailableCpuCount();
    ASSERT_GE(available, 1);
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? available : 1);
    // An explicit count is not capped by the CPUs: 3 holds even where available is 1.
    SetThreadCount(3);
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? 3 : 1);
    SetThreadCount(1);
    EXPECT_EQ(GetThreadCount(), 1);
    SetThreadCount(0); // back to the default
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? available : 1);
    // Negative counts select the default just as 0 does.
    SetThreadCount(-5);
    EXPECT_EQ(GetThreadCount(), DDA_THREADING ? available : 1);
}
