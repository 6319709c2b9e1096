/*
 * Appends text and formatted numbers to one growing character array. Writers ask Room for space,
 * write at the pointer it returns, then advance the used length directly or through Commit.
 * Growing moves the array, so a pointer from Room holds only until the next call that may need
 * space. Integers are formatted straight into the array, while reals sent to PutConverted pass
 * through a scratch array or Printf.
 */
#include "General/TextBuffer.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// The two digits of n start at index 2n, so 47 is found at 94 and 95; the last element is the
// terminating NUL.
const char textbuffer_detail::digitPairs[201] = "00010203040506070809"
                                                "10111213141516171819"
                                                "20212223242526272829"
                                                "30313233343536373839"
                                                "40414243444546474849"
                                                "50515253545556575859"
                                                "60616263646566676869"
                                                "70717273747576777879"
                                                "80818283848586878889"
                                                "90919293949596979899";

namespace {

using textbuffer_detail::Format;
using textbuffer_detail::Magnitude;

#if defined(__cpp_lib_to_chars)
// Room for any finite double in fixed notation at the precisions taken by
// hand (309 integral digits, sign, point, decimals).
const size_t fixedRoom = 360;
#endif
// At 40 decimals the longest fixed form has 309 + 1 + 1 + 40 = 351 characters, which fits in
// fixedRoom.
const int largestPrecision = 40;

} // namespace

TextBuffer::TextBuffer(size_t block_) : bytes(nullptr), used(0), allocated(0), block(block_ > 0 ? block_ : 1)
{
    // The extra room lets text run somewhat past a block before Spill is called without the array
    // having to grow.
    Reserve(block + block / 8 + 4096);
}

TextBuffer::~TextBuffer() { delete[] bytes; }

void TextBuffer::Reserve(size_t n)
{
    if (n <= allocated) return;
    // Doubling keeps the total copying proportional to the text; a single request beyond double
    // gets exactly its size.
    size_t grown = allocated * 2;
    if (grown < n) grown = n;
    char* bigger = new char[grown];
    if (used > 0) std::memcpy(bigger, bytes, used);
    delete[] bytes;
    bytes = bigger;
    allocated = grown;
}

void TextBuffer::Put(const char* s)
{
    if (s != nullptr) Put(s, std::strlen(s));
}

void TextBuffer::Put(const char* s, size_t n)
{
    if (n == 0) return;
    // s must not point into this buffer, since Room may free the old array before the copy.
    std::memcpy(Room(n), s, n);
    used += n;
}

void TextBuffer::PutInt(long long v, int width)
{
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    // The 48 spare characters cover the longest number, 20 with its sign, and the 16 blanks Format
    // may store at once even when fewer count.
    Commit(Format(Room(w + 48), v < 0, Magnitude(v), width, 0));
}

void TextBuffer::PutUnsigned(unsigned long long v, int width)
{
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    Commit(Format(Room(w + 48), false, v, width, 0));
}

void TextBuffer::PutIntColumn(long long v, int width)
{
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    // The gap of 1 keeps columns apart: 12345 in width 4 becomes a blank and five digits, where a
    // gap of 0 would join it to the number before.
    Commit(Format(Room(w + 48), v < 0, Magnitude(v), width, 1));
}

void TextBuffer::PutConverted(double v, int width, int precision, bool fixed)
{
    // printf also takes a negative precision as if none were given, which means 6.
    if (precision < 0) precision = 6;
    const char* const format = fixed ? "%*.*f" : "%*.*e";
    // Infinities, NaN and precisions the scratch array is not sized for go through printf.
    if (!std::isfinite(v) || precision > largestPrecision) {
        Printf(format, width, precision, v);
        return;
    }
#if !defined(__cpp_lib_to_chars)
    // A standard library without the floating-point conversion (the
    // WebAssembly build's): printf gives the same bytes, only slower.
    Printf(format, width, precision, v);
#else
    // The standard library's conversion with a precision rounds the exact
    // binary value as printf does (ties to even).
    char scratch[fixedRoom + 8];
    const std::to_chars_result r =
        std::to_chars(scratch, scratch + sizeof scratch, v,
                      fixed ? std::chars_format::fixed : std::chars_format::scientific, precision);
    if (r.ec != std::errc()) {
        Printf(format, width, precision, v);
        return;
    }
    // to_chars writes no terminating NUL, so the length comes from the end pointer.
    const size_t length = static_cast<size_t>(r.ptr - scratch);
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    if (length < w) PutBlanks(w - length);
    Put(scratch, length);
#endif
}

void TextBuffer::Printf(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass over the arguments needs its own copy.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        Put(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        // vsnprintf also writes a NUL, which needs room but is not counted in used, so the next
        // text overwrites it. A negative n, a formatting error, appends nothing.
        char* p = Room(static_cast<size_t>(n) + 1);
        std::vsnprintf(p, static_cast<size_t>(n) + 1, format, again);
        used += static_cast<size_t>(n);
    }
    va_end(again);
}
