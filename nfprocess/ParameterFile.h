#ifndef NFPROCESS_PARAMETERFILE_H
#define NFPROCESS_PARAMETERFILE_H

#include <cstdio>
#include <string>

#include "General/TextInput.h"

// Line-by-line reader of the near-field programs' parameter files. Lines hold
// at most maxLine characters; names at most maxName. Every refusal is
// reported on standard output as "Error in <program> parameter file: ...",
// naming the line.
class ParameterFile {
public:
    static const int maxLine = 254;
    static const int maxName = 63;

    enum LineStatus { LineRead, LineMissing, LineTooLong };

    explicit ParameterFile(const char* programName);
    ~ParameterFile();
    ParameterFile(const ParameterFile&) = delete;
    ParameterFile& operator=(const ParameterFile&) = delete;

    // Opens the file for reading; false when it cannot be opened or is not a
    // regular file (then Kind() says what it is).
    bool Open(const char* name);
    PathKind Kind() const { return kind; }
    // The start every near-field program shares: standard output is line
    // buffered (progress and error lines keep their order in a combined
    // log), the parameter file named by the only argument (default
    // "<program>.par") is opened and its first line, the data file name, is
    // read into dataName (at least maxName + 1 bytes), with progress lines on
    // standard output. False after the program's message on failure.
    bool Start(int argc, char** argv, char* dataName);

    // The next line into buf (at least maxLine + 2 bytes), without its line
    // end (LF, CR LF or CR; a NUL byte ends the text). A longer line is consumed whole and gives LineTooLong; at the
    // end of the file LineMissing. Reports nothing.
    LineStatus ReadLine(char* buf);

    // The next line's first word (or quoted text) into name (at least
    // maxName + 1 bytes); false, reported, for a missing, too long line or a
    // name longer than maxName.
    bool ReadName(char* name);
    // The next line's leading integer ("%d"); false, reported, when the line
    // is missing, too long or holds no integer.
    bool ReadInt(int& value);

    int LineNumber() const { return line; }

private:
    bool Refuse(const char* what);
    // The next line into buf (maxLine + 2 bytes); false, reported, when it
    // is missing (counted as a line for the report) or too long.
    bool ReadValueLine(char* buf);

    const char* program;
    std::string defaultName;
    FILE* file;
    LineReader reader;
    PathKind kind;
    int line; // number of the last line read
};

#endif
