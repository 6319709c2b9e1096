/*
 * Formats messages and passes each one first to the calling thread's live copies, then to the
 * installed sink or standard error. The sink and its context are shared by all threads and guarded
 * by one mutex, while the chain of copies is per thread and needs no lock.
 */
#include "General/Messages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

void DeliverToCopies(const char* text);

namespace {

std::mutex sinkLock;
MessageSink currentSink = nullptr;
void* currentContext = nullptr;

thread_local MessageCopy* innermostCopy = nullptr;

// The lock is held while the sink runs, so a sink must not call Message or SetMessageSink: the
// mutex is not recursive.
void Deliver(const char* text)
{
    DeliverToCopies(text);
    std::lock_guard<std::mutex> hold(sinkLock);
    if (currentSink)
        currentSink(currentContext, text);
    else
        std::fputs(text, stderr);
}

} // namespace

void DeliverToCopies(const char* text)
{
    for (MessageCopy* c = innermostCopy; c != nullptr; c = c->outer) c->text += text;
}

// Copies form a stack through outer, so they must be destroyed in reverse order of construction.
MessageCopy::MessageCopy() : outer(innermostCopy) { innermostCopy = this; }

MessageCopy::~MessageCopy() { innermostCopy = outer; }

void SetMessageSink(MessageSink sink, void* context)
{
    std::lock_guard<std::mutex> hold(sinkLock);
    currentSink = sink;
    currentContext = sink ? context : nullptr;
}

MessageSink GetMessageSink(void** context)
{
    std::lock_guard<std::mutex> hold(sinkLock);
    if (context) *context = currentContext;
    return currentSink;
}

void Message(const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args; a second pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // n excludes the terminator: 511 characters still fit, 512 take the longer path.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        Deliver(small);
        return;
    }
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(n));
    Deliver(text.c_str());
}

void MessageText(const char* text) { Deliver(text ? text : ""); }
