/*
 * Hands out a text file line by line into the caller's buffers, and holds small helpers for figure
 * parameters. NextPiece keeps a line in pending and serves it over several calls, with pendingAt
 * at the next character, while NextLine goes straight to the file.
 */
#include "shapegen/Figures/DataFile.h"

#include <algorithm>
#include <cstring>

#include "General/Definitions.h"
#include "General/Messages.h"

DataFile::DataFile(const char* name, const char* who, const char* end) : lineNumber(0), pendingAt(0), inPieces(false)
{
    if (!file.Open(name, who) && file.Kind() == PathMissing) Message("%s. Cannot open file %s%s\n", who, name, end);
}

DataFile::~DataFile() {}

// Lines handed out in pieces are read whole up to this length; the rest of
// a longer line is dropped.
static const size_t maxPiecedLine = 65536;

bool DataFile::NextPiece(char* buf, int size)
{
    if (size <= 1) return false;
    const size_t room = static_cast<size_t>(size) - 1;
    if (!inPieces) {
        // Relies on the order of the status values: those from LineEnd up bring no line.
        if (file.Next(pending, maxPiecedLine) >= LineReader::LineEnd) return false;
        pendingAt = 0;
        inPieces = true;
    }
    // With size 5 a line of 10 characters comes as 4, 4 and 2; an empty line gives one empty
    // piece.
    const size_t n = std::min(room, pending.size() - pendingAt);
    std::memcpy(buf, pending.data() + pendingAt, n);
    buf[n] = '\0';
    pendingAt += n;
    if (pendingAt >= pending.size()) inPieces = false;
    ++lineNumber;
    return true;
}

bool DataFile::NextLine(char* buf, int size, bool& tooLong)
{
    tooLong = false;
    if (size <= 1) return false;
    // Pieces still waiting in pending are given up; reading goes on with the file's next line.
    inPieces = false;
    std::string line;
    const LineReader::Status st = file.Next(line, static_cast<size_t>(size) - 1);
    if (st >= LineReader::LineEnd) return false;
    tooLong = st == LineReader::LineTooLong;
    std::memcpy(buf, line.data(), line.size());
    buf[line.size()] = '\0';
    ++lineNumber;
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
    // trim changes the characters but not the string's size, so the result is taken up to its
    // terminator. Blanks around the token have already counted towards maxLength.
    trim(&copy[0]);
    text.assign(copy.c_str());
    return true;
}

bool BlankLine(const char* line) { return line[std::strspn(line, " \t\r\n")] == '\0'; }

size_t FiniteNumbersOfLine(char* line, double* v, size_t n)
{
    NumberList list(line, NumberList::Tokens);
    return list.Finites(v, n);
}
