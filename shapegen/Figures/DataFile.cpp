#include "shapegen/Figures/DataFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/Tokenizer.h"

DataFile::DataFile(const char* name, const char* who, const char* end) : file(std::fopen(name, "r")), lineNumber(0)
{
    if (file == nullptr) Message("%s. Cannot open file %s%s\n", who, name, end);
}

DataFile::~DataFile()
{
    if (file != nullptr) std::fclose(file);
}

bool DataFile::NextPiece(char* buf, int size)
{
    if (mgets(buf, size, file) == nullptr) return false;
    ++lineNumber;
    return true;
}

bool DataFile::NextLine(char* buf, int size, bool& tooLong)
{
    tooLong = false;
    if (size <= 1) return false;
    // Cleared first, so that a line end found anywhere in the buffer was read
    // now, even past a NUL byte within the line.
    std::memset(buf, 0, static_cast<size_t>(size));
    if (mgets(buf, size, file) == nullptr) return false;
    ++lineNumber;
    if (std::memchr(buf, '\n', static_cast<size_t>(size)) != nullptr) return true;
    // The buffer is full or the file ends: only a line end may follow.
    int c = std::fgetc(file);
    if (c == '\r') c = std::fgetc(file);
    if (c == '\n' || c == EOF) return true;
    tooLong = true;
    while (c != '\n' && c != EOF) c = std::fgetc(file);
    return true;
}

bool DataFile::NextLine(char* buf, int size)
{
    bool tooLong = false;
    return NextLine(buf, size, tooLong);
}

bool TakeText(const char* token, size_t maxLength, const char* who, const char* what, std::string& text)
{
    const size_t n = std::strlen(token);
    if (n > maxLength) {
        Message("%s::ProcessAlphaParam. %s longer than %zu characters.\n", who, what, maxLength);
        return false;
    }
    std::string copy(token, n);
    trim(&copy[0]);
    text.assign(copy.c_str());
    return true;
}

bool BlankLine(const char* line) { return line[std::strspn(line, " \t\r\n")] == '\0'; }

bool WholeNumber(const char* token, double& v)
{
    char* end = nullptr;
    v = std::strtod(token, &end);
    return end != token && *end == '\0';
}

bool WholeFiniteNumber(const char* token, double& v) { return WholeNumber(token, v) && std::isfinite(v); }

bool WholeInteger(const char* token, long lo, long hi, long& v)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(token, &end, 10);
    if (errno != 0 || value < lo || value > hi || end == token || *end != '\0') return false;
    v = value;
    return true;
}

size_t FiniteNumbersOfLine(char* line, double* v, size_t n)
{
    Tokenizer tok(line, " \t\r\n");
    size_t k = 0;
    for (; k < n; ++k) {
        const char* t = tok.Next();
        if (t == nullptr || !WholeFiniteNumber(t, v[k])) break;
    }
    return k;
}
