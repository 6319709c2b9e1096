/*
 * Parses a straight track from text, setting its six coordinates and point count together or
 * leaving them all zero, and interpolates points between the two ends.
 */
#include "nfprocess/Linia.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Messages.h"
#include "General/TextInput.h"

namespace {

const char* const separators = " \t,\r\n";

} // namespace

Linia::Linia() : data{0, 0, 0, 0, 0, 0}, nab(0) {}

Linia::Linia(double x1, double y1, double z1, double x2, double y2, double z2, int n)
    : data{x1, y1, z1, x2, y2, z2}, nab(n)
{
}

void Linia::Scanf(char* line)
{
    for (double& d : data) d = 0;
    nab = 0;
    if (line == nullptr) return;
    NumberList numbers(line, NumberList::Tokens, separators);
    // Parsing goes to locals first, so a line that fails at its seventh number leaves no
    // coordinates behind.
    double v[6];
    long n = 0;
    const bool ok = numbers.Finites(v, 6) == 6 && numbers.Integer(n, INT_MIN, INT_MAX);
    if (!ok) {
        char shown[256];
        std::strncpy(shown, line, sizeof shown - 1);
        // strncpy adds no terminator when the line fills the buffer.
        shown[sizeof shown - 1] = '\0';
        shown[std::strcspn(shown, "\r\n")] = '\0';
        Message("Linia::Scanf. Cannot read a track from the line \"%s\".\n", shown);
        return;
    }
    for (int i = 0; i < 6; ++i) data[i] = v[i];
    nab = static_cast<int>(n);
}

void Linia::ParametricPoint(double t, double* out) const
{
    // With ends at 2 and 6, t = 0.25 gives 3; t is not clamped, so 1.5 gives 8.
    for (int a = 0; a < 3; ++a) out[a] = data[a] + t * (data[a + 3] - data[a]);
}

void Linia::Debug() const
{
    Message("Linia::Debug. Track from (%g, %g, %g) to (%g, %g, %g) with %d points.\n", data[0], data[1], data[2],
            data[3], data[4], data[5], nab);
}
