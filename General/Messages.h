#ifndef GENERAL_MESSAGES_H
#define GENERAL_MESSAGES_H

#include <string>

// Every line the libraries report (errors, warnings, progress words) goes
// through one sink: standard error by default, with exactly the bytes the
// libraries have always written there. A host such as the Python module
// installs its own sink to carry the lines into its exceptions and
// warnings. Calls from several threads are serialised; the sink is called
// with one whole message at a time.

// What a message reports, so that a host tells progress from a problem by
// its kind, never by its wording: an error (the operation failed), a warning
// (it went on, but something is probably not meant), progress (how far a
// long operation has come) or a note (what was read, such as the listing of
// a parsed program). A message written without a kind is a warning.
enum MessageKind { MessageError = 0, MessageWarning = 1, MessageProgress = 2, MessageNote = 3, MessageKindEnd = 4 };

// "error", "warning", "progress", "note"; "unknown" for MessageKindEnd.
const char* MessageKindName(MessageKind kind);

// Receives one message as formatted (line ends included as the caller
// wrote them). `context` is the value given to SetMessageSink.
using MessageSink = void (*)(void* context, const char* text);
// The same with the message's kind.
using TypedMessageSink = void (*)(void* context, MessageKind kind, const char* text);

// Installs a sink; a null sink restores standard error.
void SetMessageSink(MessageSink sink, void* context);
void SetTypedMessageSink(TypedMessageSink sink, void* context);

// The sink installed now (null: standard error, or a typed sink) and its
// context, so that a caller can keep the lines of one operation and put
// the sink back. MessageSinkScope does so for either kind of sink.
MessageSink GetMessageSink(void** context);

// While it lives, the given sink receives the messages; the sink before it
// (typed or not) is put back at its end.
class MessageSinkScope {
public:
    MessageSinkScope(TypedMessageSink sink, void* context);
    ~MessageSinkScope();
    MessageSinkScope(const MessageSinkScope&) = delete;
    MessageSinkScope& operator=(const MessageSinkScope&) = delete;
    // Hands a message to the sink that was installed before this scope
    // (standard error when there was none); for the scope's own sink,
    // which is called with the sinks' lock held.
    void PassOn(MessageKind kind, const char* text) const;

private:
    MessageSink oldSink;
    TypedMessageSink oldTyped;
    void* oldContext;
};

// printf-style: formats the message and hands it to the sink (a warning).
void Message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same with its kind.
void MessageOf(MessageKind kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Hands the text to the sink as it is (a warning; MessageTextOf: of kind).
void MessageText(const char* text);
void MessageTextOf(MessageKind kind, const char* text);

// While it lives, keeps a copy of every message the constructing thread
// hands to the sink (the messages still reach the sink, unchanged): a
// reader that wants to say why a piece of text failed keeps what was said
// while it read that piece. Copies nest; each keeps what its thread said
// during its own life. Only the constructing thread may use it.
class MessageCopy {
public:
    MessageCopy();
    ~MessageCopy();
    MessageCopy(const MessageCopy&) = delete;
    MessageCopy& operator=(const MessageCopy&) = delete;
    const std::string& Text() const { return text; }

private:
    friend void DeliverToCopies(const char* text);
    MessageCopy* outer;
    std::string text;
};

#endif
