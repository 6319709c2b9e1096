#ifndef GENERAL_TEXTINPUT_H
#define GENERAL_TEXTINPUT_H

#include <cstddef>
#include <cstdio>
#include <string>

// The one way the system reads text: every reader opens its file, cuts its
// lines and reads its numbers through this unit, so that every reader
// treats line ends, NUL bytes, overlong lines, endless files and paths that
// are not files alike. Each reader keeps its own messages; the two this
// unit writes itself (a path that is not a regular file, a file past the
// size cap) name the reader given as `who`.

// What a path names.
enum PathKind { PathMissing, PathRegular, PathDirectory, PathFifo, PathDevice, PathOther, PathKindEnd };

// "a directory", "a FIFO", "a device", "not a regular file" (empty for the
// other kinds).
const char* PathKindText(PathKind kind);

// Opens name for reading when it is a regular file. A FIFO is recognised
// without waiting for a writer. Null when it cannot be opened (PathMissing)
// or names something else (its kind); no message.
FILE* OpenRegularFile(const char* name, PathKind& kind);

// Writes "<who>. Cannot read <name>: it is <kind text>." and a line end.
void ReportNotRegular(const char* who, const char* name, PathKind kind);

// Reads lines from an open stream (not owned). A line ends at LF or CR LF,
// and at a lone CR in a file whose first line end is a lone CR (elsewhere a
// lone CR stays in the line's text); the last line needs no line end; a CR
// at the very end of the file ends the line too. A NUL byte ends the line's text:
// what follows it up to the line end is dropped. The line is returned
// without its line end. The reader stops for good once more than sizeCap
// bytes were read (a file that never ends, such as /dev/zero).
class LineReader {
public:
    static const size_t DefaultSizeCap = size_t(1) << 30; // 1 GiB

    enum Status { LineRead, LineTooLong, LineEnd, LineCapped };

    explicit LineReader(FILE* f, size_t sizeCap = DefaultSizeCap)
        : file(f), cap(sizeCap), bytes(0), lines(0), ends(EndsUnknown)
    {
    }

    // The next line into line. A line of more than maxLength characters
    // (line end not counted) is read to its end and LineTooLong returned
    // with its first maxLength characters in line, so that its rest is never
    // taken for a line of its own. LineEnd at the end of the stream,
    // LineCapped past the size cap (line is then empty).
    Status Next(std::string& line, size_t maxLength);

    // Lines returned so far.
    size_t LineNumber() const { return lines; }
    bool Capped() const { return bytes > cap; }
    size_t SizeCap() const { return cap; }

private:
    FILE* file;
    size_t cap;
    size_t bytes;
    size_t lines;
    enum { EndsUnknown, EndsLf, EndsCr } ends;
};

// A text file opened by name and read through a LineReader; closed when the
// object goes.
class TextFile {
public:
    TextFile() : file(nullptr), kind(PathMissing), reader(nullptr) {}
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens name for reading. False when it cannot be opened (no message:
    // each reader says that in its own words) or when it is not a regular
    // file ("<who>. Cannot read <name>: it is a directory." and the like).
    bool Open(const char* name, const char* who, size_t sizeCap = LineReader::DefaultSizeCap);
    bool IsOpen() const { return file != nullptr; }
    // Why Open failed: PathMissing when the file cannot be opened.
    PathKind Kind() const { return kind; }

    // The next line (see LineReader::Next). Past the size cap writes
    // "<who>. File <name> is larger than <cap> bytes; reading stopped." once.
    LineReader::Status Next(std::string& line, size_t maxLength);
    size_t LineNumber() const { return reader != nullptr ? reader->LineNumber() : 0; }
    bool Capped() const { return reader != nullptr && reader->Capped(); }

private:
    FILE* file;
    PathKind kind;
    LineReader* reader;
    std::string who, name;
};

// The one number reader: every number of the system's texts (the
// construction language, limits, files, the programs' arguments) is read
// here. ReadNumber reads the real that text starts with, after optional
// white space, as strtod does (decimal or hexadecimal, infinities and NaN
// included) and returns the end of what it read; null when text (may be
// null) does not start with a number, v then 0. outOfRange, when given,
// tells a value beyond the range of double or below its smallest normal
// magnitude (v is then what strtod gives: an infinity, 0 or a denormal).
// errno is left as the conversion left it.
const char* ReadNumber(const char* text, double& v, bool* outOfRange = nullptr);
// The same for a decimal integer, as strtol reads it: out-of-range values
// saturate at the limits of long with outOfRange set.
const char* ReadInteger(const char* text, long& v, bool* outOfRange = nullptr);
// The number text starts with, 0 when there is none (what atof gives).
double LeadingNumber(const char* text);

// Numbers read one after another from a text. Two cutting rules:
// Adjacent reads each number after optional blanks where the previous one
// ended ("1-2" gives 1 and -2, as strtod and scanf read), and Tokens cuts the
// text at the separators first and wants each token wholly a number. Either
// way reading stops at the first text that is not a number: Failed() then
// tells it from the end of the text.
class NumberList {
public:
    enum Cut { Adjacent, Tokens };

    // text must outlive the list; it is not modified.
    explicit NumberList(const char* text, Cut cut = Adjacent, const char* separators = " \t\r\n");

    // The next number as strtod reads it (infinities and NaN included).
    bool Real(double& v);
    // The next finite number; NaN and infinities fail.
    bool Finite(double& v);
    // The next decimal integer as strtol reads it (out-of-range values
    // saturate at the limits of long, so that a range check refuses them).
    bool Integer(long& v);
    // The next integer within [lo, hi]; others fail.
    bool Integer(long& v, long lo, long hi);

    // Up to n reals, n finite numbers or n integers; how many were read.
    size_t Reals(double* v, size_t n);
    size_t Finites(double* v, size_t n);
    size_t Integers(long* v, size_t n);

    // Whether reading stopped at text that is not a number (false at the end).
    bool Failed() const { return failed; }
    // What is left: the text after the last number read.
    const char* Rest() const { return pos; }

private:
    // The next token's extent: [start, end) (Tokens) or from start (Adjacent).
    bool Token(const char*& start, const char*& end);
    bool Stop(const char* at);

    const char* pos;
    Cut cut;
    const char* seps;
    bool failed;
};

// Whether token is wholly a number (nothing before or after it); its value
// in v. WholeFiniteNumber also refuses infinities and NaN.
bool WholeNumber(const char* token, double& v);
bool WholeFiniteNumber(const char* token, double& v);
// Whether token is wholly a decimal integer within [lo, hi]; its value in v.
bool WholeInteger(const char* token, long lo, long hi, long& v);

#endif
