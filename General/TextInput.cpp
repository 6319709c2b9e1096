/*
 * Turns paths into streams, streams into lines, and text into numbers. TextFile::Open gets its
 * stream from OpenRegularFile, which refuses anything but a regular file, and gives it to a
 * LineReader that TextFile::Next then drives. The number half does not touch files: ReadNumber and
 * ReadInteger wrap strtod and strtol through ReadWith, and NumberList walks a text with them by
 * moving pos forward. A NumberList stays failed after its first refusal, so later reads return
 * false without looking at the text.
 */
#include "General/TextInput.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "General/Messages.h"

const char* PathKindText(PathKind kind)
{
    switch (kind) {
    case PathDirectory:
        return "a directory";
    case PathFifo:
        return "a FIFO";
    case PathDevice:
        return "a device";
    case PathOther:
        return "not a regular file";
    default:
        return "";
    }
}

static PathKind KindOf(mode_t mode)
{
    if (S_ISREG(mode)) return PathRegular;
    if (S_ISDIR(mode)) return PathDirectory;
    if (S_ISFIFO(mode)) return PathFifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return PathDevice;
    return PathOther;
}

FILE* OpenRegularFile(const char* name, PathKind& kind)
{
    // Stands for a failed open or fstat too, so every early return below already has its answer.
    kind = PathMissing;
    if (name == nullptr) return nullptr;
    // Without O_NONBLOCK opening a FIFO waits for a writer; the kind is
    // known only once it is open, so it is opened without waiting first.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // The open descriptor is examined, not the path, so the file checked is the very one that is
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    kind = KindOf(st.st_mode);
    if (kind != PathRegular) {
        ::close(fd);
        return nullptr;
    }
    // F_SETFL replaces the whole set of status flags, so the current ones are fetched first and
    // only O_NONBLOCK is taken out.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // From here the stream owns the descriptor and fclose closes both; only when fdopen fails must
    // fd be closed by hand.
    FILE* f = ::fdopen(fd, "r");
    if (f == nullptr) {
        ::close(fd);
        // Keeps the rule that a null result never comes with PathRegular.
        kind = PathMissing;
    }
    return f;
}

void ReportNotRegular(const char* who, const char* name, PathKind kind)
{
    Message("%s. Cannot read %s: it is %s.\n", who, name, PathKindText(kind));
}

// Reads byte by byte until a line end, the end of the stream or the cap. The line is cleared
// first, so nothing of the previous one survives any return.
LineReader::Status LineReader::Next(std::string& line, size_t maxLength)
{
    line.clear();
    // bytes never goes down, so a reader past its cap answers LineCapped on every later call. A
    // null stream reads as an empty one.
    if (file == nullptr || bytes > cap) return bytes > cap ? LineCapped : LineEnd;
    bool any = false, cut = false, tooLong = false;
    for (;;) {
        const int c = getc_unlocked(file);
        if (c == EOF) {
            // Only a line with at least one byte is returned at the end of the stream: "a\n" gives
            // one line, not a second empty one, and an unended "a" still counts.
            if (!any) return LineEnd;
            break;
        }
        // The byte is counted before it is used. With a cap of 10, a file of 10 bytes is read
        // whole; an 11th byte gives LineCapped and the part of the line gathered so far is
        // dropped.
        if (++bytes > cap) {
            line.clear();
            return LineCapped;
        }
        any = true;
        if (c == '\n') {
            if (ends == EndsUnknown) ends = EndsLf;
            break;
        }
        if (c == '\r') {
            // One byte of lookahead tells CR LF from a lone CR. A byte that is put back is not
            // counted here, since the next getc counts it.
            const int d = getc_unlocked(file);
            if (d == '\n') {
                ++bytes;
                if (ends == EndsUnknown) ends = EndsLf;
                break;
            }
            if (d != EOF) ungetc(d, file);
            // A lone CR ends lines in a file whose first line end is one;
            // elsewhere it stays in the text (where readers take it for a
            // blank).
            if (ends == EndsUnknown) ends = EndsCr;
            if (ends == EndsCr || d == EOF) break;
        }
        if (c == '\0') cut = true;
        // The loop goes on to the line end, so the cap still counts the dropped bytes, but they
        // cannot make the line too long.
        if (cut) continue;
        // With maxLength 3, "abcd" leaves "abc" in line and sets tooLong; a line of exactly 3 is
        // LineRead.
        if (line.size() < maxLength)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    ++lines;
    return tooLong ? LineTooLong : LineRead;
}

TextFile::~TextFile()
{
    delete reader;
    if (file != nullptr) std::fclose(file);
}

bool TextFile::Open(const char* fileName, const char* whoReads, size_t sizeCap)
{
    delete reader;
    // Must be null before the open below can fail: Next, LineNumber and Capped take a non-null
    // reader as usable.
    reader = nullptr;
    if (file != nullptr) std::fclose(file);
    who = whoReads != nullptr ? whoReads : "";
    name = fileName != nullptr ? fileName : "";
    file = OpenRegularFile(fileName, kind);
    if (file == nullptr) {
        if (kind != PathMissing) ReportNotRegular(who.c_str(), name.c_str(), kind);
        return false;
    }
    reader = new LineReader(file, sizeCap);
    return true;
}

LineReader::Status TextFile::Next(std::string& line, size_t maxLength)
{
    if (reader == nullptr) {
        line.clear();
        return LineReader::LineEnd;
    }
    // LineCapped comes back on every later call, so the state from before the call keeps the
    // message from being repeated.
    const bool wasCapped = reader->Capped();
    const LineReader::Status st = reader->Next(line, maxLength);
    if (st == LineReader::LineCapped && !wasCapped)
        Message("%s. File %s is larger than %zu bytes; reading stopped.\n", who.c_str(), name.c_str(),
                reader->SizeCap());
    return st;
}

// Numbers

namespace {

// What strtod and strtol share: the end of what conv read, null when it read
// nothing (v then 0), and whether the value was out of range.
template <typename T, typename Conv> const char* ReadWith(const char* text, T& v, bool* outOfRange, Conv conv)
{
    v = T();
    if (outOfRange != nullptr) *outOfRange = false;
    if (text == nullptr) return nullptr;
    char* end = nullptr;
    // The conversions set errno on a range error but do not clear it on success, so a stale ERANGE
    // would be taken for this number's.
    errno = 0;
    const T read = conv(text, &end);
    if (end == text) return nullptr;
    v = read;
    if (outOfRange != nullptr) *outOfRange = errno == ERANGE;
    return end;
}

} // namespace

const char* ReadNumber(const char* text, double& v, bool* outOfRange)
{
    return ReadWith(text, v, outOfRange, [](const char* s, char** e) { return std::strtod(s, e); });
}

const char* ReadInteger(const char* text, long& v, bool* outOfRange)
{
    return ReadWith(text, v, outOfRange, [](const char* s, char** e) { return std::strtol(s, e, 10); });
}

double LeadingNumber(const char* text)
{
    double v = 0.0;
    ReadNumber(text, v);
    return v;
}

NumberList::NumberList(const char* text, Cut c, const char* separators)
    : pos(text != nullptr ? text : ""), cut(c), seps(separators), failed(false)
{
}

// False means only that the text has run out; failed is left alone, which is how Failed() tells
// the end from a bad number. pos does not move here: the callers move it once the conversion has
// succeeded.
bool NumberList::Token(const char*& start, const char*& end)
{
    if (cut == Adjacent) {
        start = pos;
        end = nullptr;
        const char* p = pos;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
        return *p != '\0';
    }
    start = pos + std::strspn(pos, seps);
    if (*start == '\0') return false;
    end = start + std::strcspn(start, seps);
    return true;
}

// Returns false so that a caller can refuse and leave in one statement. Rest() then begins at the
// given place.
bool NumberList::Stop(const char* at)
{
    failed = true;
    pos = at;
    return false;
}

namespace {

// Converts [start, end) (end null: as far as the number goes) with conv;
// false when the text is not wholly (or, without end, does not start with)
// a number. next gets the end of what was read.
template <typename T, typename Conv>
bool Convert(const char* start, const char* end, Conv conv, T& v, const char*& next)
{
    if (end == nullptr) {
        char* stop = nullptr;
        v = conv(start, &stop);
        next = stop;
        return stop != start;
    }
    char small[128];
    std::string big;
    const size_t n = static_cast<size_t>(end - start);
    const char* text = small;
    // The copy ends the token with a NUL, so the conversion cannot run on into the text behind it.
    // A token of 127 characters still fits the buffer; one of 128 goes to the string.
    if (n < sizeof(small)) {
        std::memcpy(small, start, n);
        small[n] = '\0';
    } else {
        big.assign(start, n);
        text = big.c_str();
    }
    char* stop = nullptr;
    v = conv(text, &stop);
    next = end;
    // The number must reach the end of the token: "12" passes, while "12x" stops at the x and is
    // refused.
    return stop != text && *stop == '\0';
}

double ToReal(const char* s, char** stop)
{
    double v = 0.0;
    const char* end = ReadNumber(s, v);
    *stop = const_cast<char*>(end != nullptr ? end : s);
    return v;
}

long ToLong(const char* s, char** stop)
{
    long v = 0;
    const char* end = ReadInteger(s, v);
    *stop = const_cast<char*>(end != nullptr ? end : s);
    return v;
}

} // namespace

bool NumberList::Real(double& v)
{
    const char *start = nullptr, *end = nullptr, *next = nullptr;
    if (failed || !Token(start, end)) return false;
    double value = 0;
    if (!Convert(start, end, ToReal, value, next)) return Stop(start);
    v = value;
    pos = next;
    return true;
}

bool NumberList::Finite(double& v)
{
    // Real has already moved pos past the number when the finite check refuses it, so the old
    // place is kept to go back to.
    const char* before = pos;
    double value = 0;
    if (!Real(value)) return false;
    if (!std::isfinite(value)) return Stop(before);
    v = value;
    return true;
}

bool NumberList::Integer(long& v)
{
    const char *start = nullptr, *end = nullptr, *next = nullptr;
    if (failed || !Token(start, end)) return false;
    long value = 0;
    if (!Convert(start, end, ToLong, value, next)) return Stop(start);
    v = value;
    pos = next;
    return true;
}

bool NumberList::Integer(long& v, long lo, long hi)
{
    const char* before = pos;
    long value = 0;
    errno = 0;
    if (!Integer(value)) return false;
    // The errno test matters where a limit is that of long itself: a number too large saturates at
    // LONG_MAX, which would pass value > hi when hi is LONG_MAX.
    if (errno == ERANGE || value < lo || value > hi) return Stop(before);
    v = value;
    return true;
}

size_t NumberList::Reals(double* v, size_t n)
{
    // Elements from k on keep their old values, as Real stores only on success. For "1 2 x" and n
    // 3 the result is 2 and v[2] is untouched.
    size_t k = 0;
    while (k < n && Real(v[k])) ++k;
    return k;
}

size_t NumberList::Finites(double* v, size_t n)
{
    size_t k = 0;
    while (k < n && Finite(v[k])) ++k;
    return k;
}

size_t NumberList::Integers(long* v, size_t n)
{
    size_t k = 0;
    while (k < n && Integer(v[k])) ++k;
    return k;
}

bool WholeNumber(const char* token, double& v)
{
    NumberList list(token, NumberList::Tokens, "");
    double value = 0;
    if (!list.Real(value)) return false;
    v = value;
    return true;
}

// v is already overwritten when an infinity or NaN is refused, unlike after a text that is no
// number, which leaves it as it was.
bool WholeFiniteNumber(const char* token, double& v) { return WholeNumber(token, v) && std::isfinite(v); }

bool WholeInteger(const char* token, long lo, long hi, long& v)
{
    NumberList list(token, NumberList::Tokens, "");
    // v changes only when the integer is accepted.
    return list.Integer(v, lo, hi);
}
