#ifndef SHAPEGEN_FIGURES_DATAFILE_H
#define SHAPEGEN_FIGURES_DATAFILE_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "General/TextInput.h"

// A data file of a figure (shape file, sphere list, node list, coefficient
// table, parameter list), open for reading line by line. The file is closed
// when the object goes.
class DataFile {
public:
    // Opens name; when it cannot, writes "<who>. Cannot open file <name><end>"
    // and a line end on standard error (or, for a directory, a FIFO or
    // another path that is not a regular file, "<who>. Cannot read <name>:
    // it is a directory."), and IsOpen() is false.
    DataFile(const char* name, const char* who, const char* end = ".");
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool IsOpen() const { return file.IsOpen(); }
    // Lines read so far (pieces count as lines).
    size_t LineNumber() const { return lineNumber; }

    // Lines are cut as TextFile cuts them (LF, CR LF or CR ends a line; a NUL
    // byte ends its text) and come without their line ends.
    // The next piece of a line into buf (size bytes): a line longer than
    // size - 1 characters comes in pieces, each counted as a line. False at
    // the end of the file.
    bool NextPiece(char* buf, int size);
    // The next whole line into buf (size bytes). A line that does not fit is
    // read to its end and its rest dropped, with tooLong set, so that the
    // rest is never taken for a line of its own (a line that fits but for
    // its line end is not too long). False at the end of the file.
    bool NextLine(char* buf, int size, bool& tooLong);
    bool NextLine(char* buf, int size);

private:
    TextFile file;
    size_t lineNumber;
    std::string pending; // the rest of a line handed out in pieces
    size_t pendingAt;
    bool inPieces;
};

// Copies a figure's text parameter (a file name, a formula: at most
// maxLength characters) into text, trimmed. False after "<who>::
// ProcessAlphaParam. <what> longer than <maxLength> characters." when it is
// longer; text is then left as it was.
bool TakeText(const char* token, size_t maxLength, const char* who, const char* what, std::string& text);
inline bool TakeFileName(const char* token, size_t maxLength, const char* who, std::string& name)
{
    return TakeText(token, maxLength, who, "File name", name);
}

// Whether line holds nothing but blanks, tabs and line ends.
bool BlankLine(const char* line);

// Reads up to n numbers from the blank-separated tokens of line (cut in
// place); a token that is not wholly a finite number ends the reading.
// Returns how many were read.
size_t FiniteNumbersOfLine(char* line, double* v, size_t n);

#endif
