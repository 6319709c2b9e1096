/*
 * Gathers what the libraries report during a call and turns it into Python warnings or exceptions.
 * Collect is the callback that MessageScope hands to the sink; it fills a LibraryMessages, whose
 * Notes the callers then pass to WarnNotes or into an exception text. Those last steps use the
 * Python API, so they run after CallLibrary has returned and taken the interpreter back.
 */
#include "python/LibraryCall.h"

#include <cstring>
#include <exception>

#include "General/Messages.h"

namespace {

void Collect(void* context, MessageKind kind, const char* text)
{
    static_cast<LibraryMessages*>(context)->Add(kind, text);
}

const char* const repeatedPrefix = "(the message above was repeated ";

std::string RepeatedLine(size_t n)
{
    return repeatedPrefix + std::to_string(n) + (n == 1 ? " more time)\n" : " more times)\n");
}

// A borrowed pointer: the module must keep the type alive. While it is null, PyErr_WarnEx uses
// RuntimeWarning.
PyObject* warningType = nullptr;

} // namespace

void LibraryMessages::Add(MessageKind kind, const char* text)
{
    // The same text three times leaves two lines: the second call appends "1 more time", and the
    // third finds the text one line further back and rewrites the count to 2.
    if (!lines.empty() && lines.back() == text) {
        ++repeats;
        lines.push_back(RepeatedLine(repeats));
        kinds.push_back(kind);
        return;
    }
    if (repeats > 0 && lines.size() >= 2 && lines[lines.size() - 2] == text) {
        ++repeats;
        lines.back() = RepeatedLine(repeats);
        return;
    }
    repeats = 0;
    lines.emplace_back(text);
    kinds.push_back(kind);
}

void LibraryMessages::Forget(size_t from)
{
    if (from < lines.size()) {
        lines.resize(from);
        kinds.resize(from);
    }
    // The count line may have been dropped, so a later repetition must start a new one.
    repeats = 0;
}

std::vector<std::string> LibraryMessages::Notes() const
{
    std::vector<std::string> notes;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A count line carries the kind of the message it counts, so both pass or fail this test
        // together.
        if (kinds[i] != MessageWarning && kinds[i] != MessageError) continue;
        std::string note = lines[i];
        while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.pop_back();
        if (!note.empty()) notes.push_back(note);
    }
    return notes;
}

std::string LibraryMessages::NotesText(const std::string& fallback) const
{
    std::string text;
    for (const std::string& n : Notes()) text += (text.empty() ? "" : "\n") + n;
    return text.empty() ? fallback : text;
}

std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

MessageScope::MessageScope(LibraryMessages& messages) : scope(&Collect, &messages) {}

void WarnNotes(const std::vector<std::string>& notes)
{
    for (const std::string& n : notes)
        if (PyErr_WarnEx(warningType, n.c_str(), 1) < 0) throw pybind11::error_already_set();
}

void RaiseOSError(const std::string& text, int error, const std::string& filename)
{
    namespace py = pybind11;
    py::object type = py::reinterpret_borrow<py::object>(PyExc_OSError);
    // OSError(errno, strerror, filename) gives the subclass of the number.
    py::object e = error != 0 ? type(error, text, filename) : type(text);
    // The type is taken from the instance, since OSError called with ENOENT returns a
    // FileNotFoundError.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(e.ptr())), e.ptr());
    throw py::error_already_set();
}

namespace {

// The C++ side of ddatools.ParseError: only its Python type is used.
struct ParseErrorTag : std::exception {};

PyObject* parseErrorType = nullptr;

} // namespace

void RegisterParseError(pybind11::module_& m)
{
    pybind11::exception<ParseErrorTag>& type =
        pybind11::register_exception<ParseErrorTag>(m, "ParseError", PyExc_ValueError);
    type.attr("__module__") = "ddatools";
    parseErrorType = type.ptr();
    type.doc() = "A construction string that does not parse: the message marks the place; position (from 0 in the "
                 "trimmed string), expected and detail hold its parts.";
}

void RaiseParseError(const std::string& text, size_t position, const std::string& expected, const std::string& detail)
{
    namespace py = pybind11;
    py::object type = py::reinterpret_borrow<py::object>(parseErrorType);
    py::object error = type(text);
    error.attr("position") = position;
    error.attr("expected") = expected;
    error.attr("detail") = detail;
    // Sets the finished instance, not just its text, so that the three attributes reach the
    // handler.
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

void SetLibraryWarningType(pybind11::handle type) { warningType = type.ptr(); }
