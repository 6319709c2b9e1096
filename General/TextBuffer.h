#ifndef GENERAL_TEXTBUFFER_H
#define GENERAL_TEXTBUFFER_H

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

// Text built in memory and handed on in large blocks: the writers format
// their numbers here by hand instead of through printf. Every number comes
// out with exactly the characters the printf conversion named beside it
// gives (rounding, signs, "-0.000000", "nan" and "inf" included), so files
// stay byte for byte what they were.
//
// Spill() hands the text on whenever a block has gathered; a plain buffer
// keeps everything (Flush does nothing), OutputFile and StreamBuffer write
// it out.
class TextBuffer {
public:
    static const size_t defaultBlock = size_t(1) << 20;

    explicit TextBuffer(size_t block = defaultBlock);
    virtual ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void Put(char c) { *Room(1) = c, ++used; }
    void Put(const char* s);
    void Put(const char* s, size_t n);
    void Put(const std::string& s) { Put(s.data(), s.size()); }
    void PutBlanks(size_t n)
    {
        char* p = Room(n + 16);
        if (n <= 16)
            std::memcpy(p, "                ", 16);
        else
            std::memset(p, ' ', n);
        used += n;
    }

    // "%*lld" and "%*llu": right-aligned in width, wider when needed.
    void PutInt(long long v, int width = 0);
    void PutUnsigned(unsigned long long v, int width = 0);
    // A number in a column that follows another number with no blank of
    // its own between them ("%4d%4d"): right-aligned in width, and widened
    // so that at least one blank stands before it. Values that fit give
    // exactly "%*d".
    void PutIntColumn(long long v, int width);
    // "%*.*f" and "%*.*e".
    void PutFixed(double v, int width, int precision)
    {
        // Integral values (grid coordinates, compositions, unit vectors) are
        // the most common: their digits and a row of zeros, written here.
        long long i = 0;
        if (precision >= 0 && precision <= 40 && IsIntegral(v, i))
            PutIntegralFixed(i, std::signbit(v), width, precision);
        else
            PutConverted(v, width, precision, true);
    }
    // The same in a column that follows another number: a blank is put
    // before a value that fills its width, so that numbers never run
    // together. Values that leave room give exactly "%*.*f".
    void PutFixedColumn(double v, int width, int precision)
    {
        const size_t start = used;
        PutFixed(v, width, precision);
        if (used > start && bytes[start] != ' ') {
            char* p = Room(1);
            std::memmove(bytes + start + 1, bytes + start, static_cast<size_t>(p - (bytes + start)));
            bytes[start] = ' ';
            ++used;
        }
    }
    // True when v is an integral value that long long holds exactly (i).
    static bool IsIntegral(double v, long long& i)
    {
        if (!(v > -integralLimit && v < integralLimit)) return false;
        i = static_cast<long long>(v);
        return static_cast<double>(i) == v;
    }
    void PutExponent(double v, int width, int precision) { PutConverted(v, width, precision, false); }
    // Anything else, through vsnprintf.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Room for n more characters at the end: write them at the pointer
    // returned, then Commit the end of what was written.
    char* Room(size_t n)
    {
        if (allocated - used < n) Reserve(used + n);
        return bytes + used;
    }
    void Commit(char* end) { used = static_cast<size_t>(end - bytes); }

    // Hands the text on when a block or more has gathered; false once
    // handing on has failed.
    bool Spill() { return used < block || Flush(); }
    // Hands all the text on; false once handing on has failed.
    virtual bool Flush() { return true; }
    // Appends a block of text made elsewhere and hands it on like Spill
    // (a file may write a large block as it is, without copying it).
    virtual bool PutBlock(const char* p, size_t n)
    {
        Put(p, n);
        return Spill();
    }

    // Appends several blocks in their order, like PutBlock for each.
    virtual bool PutBlocks(const TextBuffer* const* blocks, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            if (!PutBlock(blocks[i]->Data(), blocks[i]->Size())) return false;
        return true;
    }

    std::string Text() const { return std::string(bytes, used); }
    const char* Data() const { return bytes; }
    size_t Size() const { return used; }
    void Clear() { used = 0; }

protected:
    void Reserve(size_t n);
    // Largest magnitude below which every integral double converts to long
    // long exactly.
    static constexpr double integralLimit = 9.0e15;
    void PutIntegralFixed(long long i, bool negative, int width, int precision);
    // "%*.*f" (fixed) or "%*.*e" through the standard library's conversion.
    void PutConverted(double v, int width, int precision, bool fixed);

    char* bytes;
    size_t used;
    size_t allocated;
    size_t block;
};

namespace textbuffer_detail {

extern const char digitPairs[201];

inline int CountDigits(unsigned long long v)
{
    int n = 1;
    while (v >= 10000) {
        v /= 10000;
        n += 4;
    }
    if (v >= 1000) return n + 3;
    if (v >= 100) return n + 2;
    if (v >= 10) return n + 1;
    return n;
}

// Sign and digits right-aligned in width, with at least gap blanks before;
// writes at p (room for max(width, 20 + gap) + 16 characters) and returns
// the end.
inline char* Format(char* p, bool negative, unsigned long long magnitude, int width, int gap)
{
    const int digits = CountDigits(magnitude);
    const int length = digits + (negative ? 1 : 0);
    int blanks = width - length;
    if (blanks < gap) blanks = gap;
    if (blanks > 0) {
        // Short runs of blanks as one fixed-size store.
        static const char sixteen[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        if (blanks <= 16) {
            std::memcpy(p, sixteen, 16);
            p += blanks;
        } else {
            std::memset(p, ' ', static_cast<size_t>(blanks));
            p += blanks;
        }
    }
    if (negative) *p++ = '-';
    char* end = p + digits;
    char* q = end;
    while (magnitude >= 100) {
        const unsigned i = static_cast<unsigned>(magnitude % 100) * 2;
        magnitude /= 100;
        *--q = digitPairs[i + 1];
        *--q = digitPairs[i];
    }
    if (magnitude >= 10) {
        const unsigned i = static_cast<unsigned>(magnitude) * 2;
        *--q = digitPairs[i + 1];
        *--q = digitPairs[i];
    } else {
        *--q = static_cast<char>('0' + magnitude);
    }
    return end;
}

inline unsigned long long Magnitude(long long v)
{
    return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

} // namespace textbuffer_detail

inline void TextBuffer::PutIntegralFixed(long long i, bool negative, int width, int precision)
{
    // The sign of -0.0 shows, as in printf.
    const int length = precision > 0 ? precision + 1 : 0;
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    char* p = textbuffer_detail::Format(Room(w + 64 + static_cast<size_t>(precision)), negative,
                                        textbuffer_detail::Magnitude(i), width - length, 0);
    if (precision > 0) {
        *p++ = '.';
        if (precision <= 16)
            std::memcpy(p, "0000000000000000", 16);
        else
            std::memset(p, '0', static_cast<size_t>(precision));
        p += precision;
    }
    Commit(p);
}

// "%*lld" and "%*llu" onto a raw pointer, for callers that assemble whole
// lines of integers: each writes at p and returns the end. Room for
// max(width, 20) + 16 characters must be there.
inline char* FormatInt(char* p, long long v, int width)
{
    return textbuffer_detail::Format(p, v < 0, textbuffer_detail::Magnitude(v), width, 0);
}
inline char* FormatUnsigned(char* p, unsigned long long v, int width)
{
    return textbuffer_detail::Format(p, false, v, width, 0);
}

#endif
