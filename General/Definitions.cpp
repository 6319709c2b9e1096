/*
 * Defines the shared constants and keywords, with small helpers for rounding, line handling and
 * transform-friendly sizes. The line helpers work inside the caller's buffer and return that same
 * pointer, so they allocate nothing. No state is kept between calls, and only Wrimsg reports
 * anything, as a warning through Message.
 */
#include "General/Definitions.h"
#include "General/Messages.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

const double Pi = 3.14159265358979323846;
const double TwoPi = 2.0 * Pi;
const double FourPi = 4.0 * Pi;
const double Degrad = 180.0 / Pi;
const double Ee = 2.71828182845904523536;
const int ihuge_ = 0x3fffffff;

const char* const StringShiftA = "ShiftA";
const char* const StringShiftB = "ShiftB";
const char* const StringRotate = "Rotate";
const char* const StringCut = "Cut";
const char* const StringCompose = "Compose";
const char* const StringClone = "Clone";
const char* const StringPeriodic = "Periodic";
const char* const StringGranules = "Granules";

int nint_(double x)
{
    // NaN compares false with both limits below, so it would reach the cast, which is undefined
    // for it.
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

char* mgets(char* buf, int size, FILE* f)
{
    // A size of 1 has room for the terminator alone, so a caller looping until null might never
    // advance.
    if (buf == nullptr || size <= 1 || f == nullptr) return nullptr;
    return std::fgets(buf, size, f);
}

static bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char* trim(char* s)
{
    if (s == nullptr) return s;
    size_t start = 0;
    while (s[start] != '\0' && IsTrimmed(s[start])) ++start;
    size_t len = std::strlen(s + start);
    // The ranges can overlap, hence memmove; the extra byte carries the terminator along.
    std::memmove(s, s + start, len + 1);
    while (len > 0 && IsTrimmed(s[len - 1])) s[--len] = '\0';
    return s;
}

char* ExtractFirstWord(char* s, char quote, bool /*flag*/)
{
    if (s == nullptr) return s;
    // Drop the line end first.
    s[std::strcspn(s, "\r\n")] = '\0';
    char* p = s;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == quote) {
        ++p;
        char* end = std::strchr(p, quote);
        // Without a closing quote the rest of the line is taken, blanks included.
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        std::memmove(s, p, len);
        s[len] = '\0';
    } else {
        const size_t len = std::strcspn(p, " \t");
        std::memmove(s, p, len);
        s[len] = '\0';
    }
    return s;
}

unsigned short VersionNum() { return static_cast<unsigned short>(DDA_VERSION_NUM); }

static bool IsSmooth(int n)
{
    // Needs n >= 1, since 0 would divide forever. For 14, dividing by 2 leaves 7, so the answer is
    // false.
    for (int p : {2, 3, 5})
        while (n % p == 0) n /= p;
    return n == 1;
}

int GetNearestFactor(int n)
{
    if (n < 1) return 1;
    // From 13, 14 fails because of its factor 7 and 15 = 3 * 5 is returned.
    for (int m = n; m < INT_MAX; ++m)
        if (IsSmooth(m)) return m;
    return n;
}

Axis OrientFromSymbol(char c)
{
    // The cast matters because tolower is undefined for negative char values other than EOF.
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'x':
        return AxisX;
    case 'y':
        return AxisY;
    case 'z':
        return AxisZ;
    default:
        return AxisEnd;
    }
}

void Wrimsg(const char* who, const char* text) { Message("%s: %s\n", who ? who : "", text ? text : ""); }
