#ifndef GENERAL_BASICVECT_H
#define GENERAL_BASICVECT_H

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unistd.h>

#include "General/TextInput.h"
#include "General/Tokenizer.h"

// A fixed-size vector of N components of T; component 0 is x, 1 is y, 2 is z.
template <size_t N, class T> class BasicVect {
public:
    T data[N];
    static const size_t mySize = N;

    BasicVect() { Clear(); }
    // Leaves the components unset, for records that are filled right after
    // they are made (see DipoleIndexed).
    struct Unset {};
    explicit BasicVect(Unset) {}

    void Clear() { std::memset(static_cast<void*>(data), 0, sizeof(data)); }

    BasicVect& Set(const T& v, size_t i)
    {
        data[i] = v;
        return *this;
    }
    BasicVect& Set(const T* values)
    {
        for (size_t i = 0; i < N; ++i) data[i] = values[i];
        return *this;
    }

    T& operator[](size_t i) { return data[i]; }
    const T& operator[](size_t i) const { return data[i]; }

    // Cuts `text` at any of `separators` (adjacent separators give no empty
    // token; the text is modified) and converts N consecutive tokens with
    // atof, truncated toward zero for integer element types. Components for
    // which no token is left keep their values. Returns the tokens converted.
    size_t FromString(char* text, const char* separators)
    {
        Tokenizer tok(text, separators);
        size_t i = 0;
        for (; i < N; ++i) {
            char* t = tok.Next();
            if (t == nullptr) break;
            data[i] = static_cast<T>(LeadingNumber(t));
        }
        return i;
    }

    // Reads components one after another: each is scanned with `format` from
    // the current position (a failed scan stores 0), then reading moves past
    // the next `delim`; it stops when no further `delim` is found. Integer
    // components are read as decimal integers (what "%d" reads), and a value
    // beyond the range of T counts as a failed scan instead of overflowing.
    void Load(char* text, const char* format, char delim)
    {
        char* pos = text;
        for (size_t i = 0; i < N && pos != nullptr; ++i) {
            char* next = std::strchr(pos, delim);
            T value = T();
            if constexpr (std::is_integral<T>::value) {
                (void)format;
                value = ScanInteger(pos);
            } else {
                (void)format;
                double read = 0.0;
                if (ReadNumber(pos, read) != nullptr) value = static_cast<T>(read);
            }
            data[i] = value;
            pos = next ? next + 1 : nullptr;
        }
    }

    T ModSquared() const
    {
        T s = T();
        for (size_t i = 0; i < N; ++i) s += data[i] * data[i];
        return s;
    }
    T Mod() const { return static_cast<T>(std::sqrt(static_cast<double>(ModSquared()))); }

    // Raw transfer of the components in memory order on an open descriptor.
    bool Write(int fd) const { return ::write(fd, data, sizeof(data)) == static_cast<ssize_t>(sizeof(data)); }
    bool Read(int fd) { return ::read(fd, data, sizeof(data)) == static_cast<ssize_t>(sizeof(data)); }

private:
    // A leading decimal integer of text (blanks skipped, as "%d" does), or 0
    // when there is none or it does not fit in T.
    static T ScanInteger(const char* text)
    {
        long v = 0;
        bool outOfRange = false;
        if (ReadInteger(text, v, &outOfRange) == nullptr || outOfRange ||
            v < static_cast<long>(std::numeric_limits<T>::min()) ||
            v > static_cast<long>(std::numeric_limits<T>::max()))
            return T();
        return static_cast<T>(v);
    }
};

#endif
