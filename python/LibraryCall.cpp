#include "python/LibraryCall.h"

#include <cstring>
#include <exception>

#include "General/Messages.h"

namespace {

// Lines a build always writes: they report progress, not a problem.
const char* const progressPrefixes[] = {
    "ConstructTarget::Build. Started.",
    "ConstructTarget::Build. Target consist of ",
    "AbstractTarget: Dimension ",
};

bool IsProgress(const std::string& line)
{
    for (const char* p : progressPrefixes)
        if (line.compare(0, std::strlen(p), p) == 0) return true;
    return false;
}

void Collect(void* context, const char* text) { static_cast<LibraryMessages*>(context)->Add(text); }

const char* const repeatedPrefix = "(the message above was repeated ";

std::string RepeatedLine(size_t n)
{
    return repeatedPrefix + std::to_string(n) + (n == 1 ? " more time)\n" : " more times)\n");
}

PyObject* warningType = nullptr;

} // namespace

void LibraryMessages::Add(const char* text)
{
    if (!lines.empty() && lines.back() == text) {
        ++repeats;
        lines.push_back(RepeatedLine(repeats));
        return;
    }
    if (repeats > 0 && lines.size() >= 2 && lines[lines.size() - 2] == text) {
        ++repeats;
        lines.back() = RepeatedLine(repeats);
        return;
    }
    repeats = 0;
    lines.emplace_back(text);
}

void LibraryMessages::Forget(size_t from)
{
    if (from < lines.size()) lines.resize(from);
    repeats = 0;
}

std::vector<std::string> LibraryMessages::Notes(const std::string& listing) const
{
    std::vector<std::string> notes;
    bool listingSeen = listing.empty();
    bool skipped = false; // the line before was no note
    for (const std::string& l : lines) {
        const bool repetition = l.compare(0, std::strlen(repeatedPrefix), repeatedPrefix) == 0;
        if (repetition && skipped) continue;
        skipped = true;
        if (!listingSeen && l == listing) {
            listingSeen = true;
            continue;
        }
        if (IsProgress(l)) continue;
        skipped = false;
        std::string note = l;
        while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.pop_back();
        if (!note.empty()) notes.push_back(note);
    }
    return notes;
}

std::string LibraryMessages::NotesText(const std::string& fallback, const std::string& listing) const
{
    std::string text;
    for (const std::string& n : Notes(listing)) text += (text.empty() ? "" : "\n") + n;
    return text.empty() ? fallback : text;
}

std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

MessageScope::MessageScope(LibraryMessages& messages) : oldSink(GetMessageSink(&oldContext))
{
    SetMessageSink(&Collect, &messages);
}

MessageScope::~MessageScope() { SetMessageSink(oldSink, oldContext); }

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
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

void SetLibraryWarningType(pybind11::handle type) { warningType = type.ptr(); }
