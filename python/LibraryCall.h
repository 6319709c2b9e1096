#ifndef PYTHON_LIBRARYCALL_H
#define PYTHON_LIBRARYCALL_H

#include <mutex>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "General/Messages.h"

// The messages the libraries wrote during one call from Python, in order,
// each as the library formatted it (line ends included). A message repeated
// at once (a scan may report the same fault at every lattice point) is kept
// once, followed by a line that counts the repetitions.
struct LibraryMessages {
    std::vector<std::string> lines;
    std::vector<MessageKind> kinds; // of each line, kept in step with lines by Add and Forget

    void Add(MessageKind kind, const char* text);
    // Drops the messages from position `from` on (a probe's, that a later
    // call repeats).
    void Forget(size_t from);

private:
    size_t repeats = 0; // of the message before the last line

public:
    // The messages that report something (warnings and errors, by their
    // kind: the progress of a build and the listing of a parse are left
    // out); each without its final line end.
    std::vector<std::string> Notes() const;
    // The notes joined by line ends; fallback when there are none.
    std::string NotesText(const std::string& fallback) const;
};

// The libraries serve one caller at a time: every call from Python holds
// this lock, with the interpreter released, and the libraries' message sink
// carries their lines into `messages` meanwhile (standard error again after
// the call).
std::mutex& LibraryLock();

// Carries the libraries' messages into `messages` while it lives.
class MessageScope {
public:
    explicit MessageScope(LibraryMessages& messages);
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;

private:
    MessageSinkScope scope;
};

template <class Work> auto CallLibrary(LibraryMessages& messages, Work work) -> decltype(work())
{
    pybind11::gil_scoped_release released;
    std::lock_guard<std::mutex> hold(LibraryLock());
    MessageScope scope(messages);
    return work();
}

// Issues each note as a ddatools.LibraryWarning (an error when the warning
// filter turns it into one).
void WarnNotes(const std::vector<std::string>& notes);

// Raises OSError with text; with the error number and the file name when
// error is not 0 (FileNotFoundError and the like, as Python maps them).
[[noreturn]] void RaiseOSError(const std::string& text, int error = 0, const std::string& filename = std::string());
// Raises ddatools.ParseError (a ValueError) with text and the attributes
// position (in the trimmed construction string, from 0), expected and
// detail.
[[noreturn]] void RaiseParseError(const std::string& text, size_t position, const std::string& expected,
                                  const std::string& detail);

// Registers ddatools.ParseError in m (once, by the module).
void RegisterParseError(pybind11::module_& m);

// The warning category of the libraries' messages (a UserWarning), made
// once by the module.
void SetLibraryWarningType(pybind11::handle type);

#endif
