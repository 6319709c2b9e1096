// Numbers formatted by hand give exactly printf's characters.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/TextBuffer.h"

namespace {

std::string Printf(const char* format, int width, int precision, double v)
{
    char out[512];
    std::snprintf(out, sizeof out, format, width, precision, v);
    return out;
}

// Values that exercise rounding: exact binary fractions whose decimal
// expansion ends in 5 just past the printed digits (ties, which printf
// rounds to even), their neighbours, random values over many magnitudes,
// integers, signed zeros, tiny and huge values and the non-finite ones.
std::vector<double> Values()
{
    std::vector<double> v = {0.0,           -0.0,           1.0,        -1.0,       0.5,      -0.5,   2.5,
                             0.0078125,     -0.0078125,     0.00000049, -0.0000004, 1e-9,     -1e-9,  0.1,
                             0.3,           123456.7890125, 9.0e15,     -9.0e15,    9.5e15,   1e22,   -1e22,
                             1e300,         DBL_MAX,        -DBL_MAX,   DBL_MIN,    -DBL_MIN, 5e-324, std::nan(""),
                             -std::nan(""), HUGE_VAL,       -HUGE_VAL};
    for (int m = 1; m <= 30; ++m)
        for (int k = 1; k < 400; k += 3) {
            const double x = std::ldexp(static_cast<double>(k), -m);
            v.push_back(x);
            v.push_back(-x);
            v.push_back(std::nextafter(x, 0.0));
            v.push_back(std::nextafter(x, 1e300));
        }
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-20, 25);
    for (int n = 0; n < 20000; ++n) v.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (int n = -300; n <= 300; ++n) v.push_back(static_cast<double>(n));
    return v;
}

struct Conversion {
    const char* name;
    int width, precision;
    bool fixed;
};

// The columns the writers use: the shape files' vectors, the VTK values,
// the transform dumps and the near-field tables.
const Conversion conversions[] = {
    {"%10.6f", 10, 6, true}, {"%9.4f", 9, 4, true},      {"%9.6f", 9, 6, true},    {"%f", 0, 6, true},
    {"%.0f", 0, 0, true},    {"%25.16e", 25, 16, false}, {"%13.5e", 13, 5, false}, {"%12.5e", 12, 5, false},
};

TEST(TextBuffer, FixedAndExponentColumnsMatchPrintf)
{
    const std::vector<double> values = Values();
    for (const Conversion& c : conversions) {
        size_t differ = 0;
        for (double v : values) {
            TextBuffer out;
            if (c.fixed)
                out.PutFixed(v, c.width, c.precision);
            else
                out.PutExponent(v, c.width, c.precision);
            const std::string expected = Printf(c.fixed ? "%*.*f" : "%*.*e", c.width, c.precision, v);
            if (out.Text() != expected && differ++ < 5)
                ADD_FAILURE() << c.name << " of " << Printf("%.*g", 0, 17, v) << ": \"" << out.Text() << "\", printf \""
                              << expected << "\"";
        }
        EXPECT_EQ(differ, 0u) << c.name;
    }
}

TEST(TextBuffer, FixedColumnsKeepABlankBeforeEveryNumber)
{
    struct Row {
        double v;
        int width, precision;
        const char* column; // after other text in the buffer
    };
    const Row rows[] = {
        {0.0, 10, 6, "<  0.000000"},     // fits: "%10.6f" exactly
        {-9.5, 10, 6, "< -9.500000"},    // fits
        {-13.0, 10, 6, "< -13.000000"},  // fills the field: a blank first
        {123.25, 10, 6, "< 123.250000"}, // fills it exactly
        {-1234.0, 9, 4, "< -1234.0000"}, // the mesh converter's width
        {0.5, 9, 6, "< 0.500000"},       // fills 9
    };
    for (const Row& r : rows) {
        TextBuffer b;
        b.Put('<');
        b.PutFixedColumn(r.v, r.width, r.precision);
        EXPECT_EQ(b.Text(), r.column) << r.v;
    }
}

TEST(TextBuffer, IntegerColumnsMatchPrintfAndWidenOnlyWhenFull)
{
    struct Row {
        long long v;
        int width;
        const char* plain;  // "%*lld"
        const char* column; // a column after another number
    };
    const Row rows[] = {
        {0, 4, "   0", "   0"},
        {-1, 4, "  -1", "  -1"},
        {999, 4, " 999", " 999"},
        {-999, 4, "-999", " -999"},
        {1000, 4, "1000", " 1000"},
        {-32768, 4, "-32768", " -32768"},
        {123456, 7, " 123456", " 123456"},
        {1234567, 7, "1234567", " 1234567"},
        {LLONG_MIN, 0, "-9223372036854775808", " -9223372036854775808"},
        {LLONG_MAX, 22, "   9223372036854775807", "   9223372036854775807"},
    };
    for (const Row& r : rows) {
        TextBuffer plain, column;
        plain.PutInt(r.v, r.width);
        column.PutIntColumn(r.v, r.width);
        EXPECT_EQ(plain.Text(), r.plain) << r.v;
        EXPECT_EQ(column.Text(), r.column) << r.v;
        char raw[64];
        EXPECT_EQ(std::string(raw, FormatInt(raw, r.v, r.width)), r.plain) << r.v;
    }
    TextBuffer u;
    u.PutUnsigned(ULLONG_MAX, 0);
    u.PutUnsigned(7, 6);
    EXPECT_EQ(u.Text(), "18446744073709551615     7");
    char raw[64];
    EXPECT_EQ(std::string(raw, FormatUnsigned(raw, 42, 3)), " 42");
}

// A buffer of its own spills nothing: it keeps the text.
TEST(TextBuffer, PlainBufferKeepsEverything)
{
    TextBuffer out(8);
    out.Printf("%s-%d", "abc", 12345);
    EXPECT_TRUE(out.Spill());
    out.Put(std::string(600, 'x'));
    EXPECT_EQ(out.Size(), 609u);
}

} // namespace
