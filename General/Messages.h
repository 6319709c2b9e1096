#ifndef GENERAL_MESSAGES_H
#define GENERAL_MESSAGES_H

#include <string>

// Every line the libraries report (errors, warnings, progress words) goes
// through one sink: standard error by default, with exactly the bytes the
// libraries have always written there. A host such as the Python module
// installs its own sink to carry the lines into its exceptions and
// warnings. Calls from several threads are serialised; the sink is called
// with one whole message at a time.

// Receives one message as formatted (line ends included as the caller
// wrote them). `context` is the value given to SetMessageSink.
using MessageSink = void (*)(void* context, const char* text);

// Installs a sink; a null sink restores standard error.
void SetMessageSink(MessageSink sink, void* context);

// The sink installed now (null: standard error) and its context, so that
// a caller can keep the lines of one operation and put the sink back.
MessageSink GetMessageSink(void** context);

// printf-style: formats the message and hands it to the sink.
void Message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Hands the text to the sink as it is.
void MessageText(const char* text);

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
