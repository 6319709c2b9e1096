/*
 * Carries each message from the caller to a single destination. The printf-style calls build their
 * text in Format, while the ready-made texts go straight to Deliver; Deliver first appends to the
 * calling thread's copies, then calls the installed sink or writes to standard error. The sink
 * runs with sinkLock held, and that mutex is not recursive, so a sink must not send a message or
 * change sinks itself.
 */
#include "General/Messages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

void DeliverToCopies(const char* text);

namespace {

std::mutex sinkLock;
// At most one of the two sink pointers is set; when both are null, standard error is used.
MessageSink currentSink = nullptr;
TypedMessageSink currentTyped = nullptr;
void* currentContext = nullptr;

// Head of this thread's stack of live copies, linked through outer.
thread_local MessageCopy* innermostCopy = nullptr;

void Deliver(MessageKind kind, const char* text)
{
    // Done before locking, because the list belongs to this thread alone.
    DeliverToCopies(text);
    std::lock_guard<std::mutex> hold(sinkLock);
    if (currentTyped)
        currentTyped(currentContext, kind, text);
    else if (currentSink)
        currentSink(currentContext, text);
    else
        std::fputs(text, stderr);
}

void Format(MessageKind kind, const char* format, va_list args)
{
    char small[512];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // n leaves out the terminator: 511 characters still fit in small, 512 take the longer path.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        Deliver(kind, small);
        return;
    }
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(n));
    Deliver(kind, text.c_str());
}

} // namespace

const char* MessageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageError:
        return "error";
    case MessageWarning:
        return "warning";
    case MessageProgress:
        return "progress";
    case MessageNote:
        return "note";
    case MessageKindEnd:
        break;
    }
    return "unknown";
}

void DeliverToCopies(const char* text)
{
    for (MessageCopy* c = innermostCopy; c != nullptr; c = c->outer) c->text += text;
}

MessageCopy::MessageCopy() : outer(innermostCopy) { innermostCopy = this; }

// Correct only if copies end in the reverse order of their creation, as local objects do.
MessageCopy::~MessageCopy() { innermostCopy = outer; }

void SetMessageSink(MessageSink sink, void* context)
{
    std::lock_guard<std::mutex> hold(sinkLock);
    currentSink = sink;
    currentTyped = nullptr;
    currentContext = sink ? context : nullptr;
}

void SetTypedMessageSink(TypedMessageSink sink, void* context)
{
    std::lock_guard<std::mutex> hold(sinkLock);
    currentSink = nullptr;
    currentTyped = sink;
    currentContext = sink ? context : nullptr;
}

MessageSink GetMessageSink(void** context)
{
    std::lock_guard<std::mutex> hold(sinkLock);
    if (context) *context = currentContext;
    return currentSink;
}

MessageSinkScope::MessageSinkScope(TypedMessageSink sink, void* context)
{
    {
        // The inner block releases the lock before SetTypedMessageSink takes it again; holding it
        // across that call would deadlock.
        std::lock_guard<std::mutex> hold(sinkLock);
        oldSink = currentSink;
        oldTyped = currentTyped;
        oldContext = currentContext;
    }
    SetTypedMessageSink(sink, context);
}

void MessageSinkScope::PassOn(MessageKind kind, const char* text) const
{
    // Uses only the saved fields and takes no lock, since the calling sink already runs under it.
    if (oldTyped)
        oldTyped(oldContext, kind, text);
    else if (oldSink)
        oldSink(oldContext, text);
    else
        std::fputs(text, stderr);
}

MessageSinkScope::~MessageSinkScope()
{
    // All three are restored under one lock, so no message meets a sink paired with another's
    // context.
    std::lock_guard<std::mutex> hold(sinkLock);
    currentSink = oldSink;
    currentTyped = oldTyped;
    currentContext = oldContext;
}

void Message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Format(MessageWarning, format, args);
    va_end(args);
}

void MessageOf(MessageKind kind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Format(kind, format, args);
    va_end(args);
}

// The text is never used as a format, so percent signs arrive unchanged.
void MessageText(const char* text) { Deliver(MessageWarning, text ? text : ""); }

void MessageTextOf(MessageKind kind, const char* text) { Deliver(kind, text ? text : ""); }
