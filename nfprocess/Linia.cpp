#include "nfprocess/Linia.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Messages.h"
#include "General/Tokenizer.h"

namespace {

const char* const separators = " \t,\r\n";

bool ReadDouble(const char* tok, double& v)
{
    if (tok == nullptr) return false;
    char* end = nullptr;
    v = std::strtod(tok, &end);
    return end != tok && *end == '\0' && std::isfinite(v);
}

bool ReadCount(const char* tok, int& v)
{
    if (tok == nullptr) return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(tok, &end, 10);
    if (end == tok || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
    v = static_cast<int>(n);
    return true;
}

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
    // The line is cut on a copy, so that the caller's text stays whole for
    // the report.
    char copy[256];
    std::strncpy(copy, line, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    Tokenizer t(copy, separators);
    double v[6];
    int n = 0;
    bool ok = true;
    for (double& d : v) ok = ok && ReadDouble(t.Next(), d);
    ok = ok && ReadCount(t.Next(), n);
    if (!ok) {
        char shown[256];
        std::strncpy(shown, line, sizeof shown - 1);
        shown[sizeof shown - 1] = '\0';
        shown[std::strcspn(shown, "\r\n")] = '\0';
        Message("Linia::Scanf. Cannot read a track from the line \"%s\".\n", shown);
        return;
    }
    for (int i = 0; i < 6; ++i) data[i] = v[i];
    nab = n;
}

void Linia::ParametricPoint(double t, double* out) const
{
    for (int a = 0; a < 3; ++a) out[a] = data[a] + t * (data[a + 3] - data[a]);
}

void Linia::Debug() const
{
    Message("Linia::Debug. Track from (%g, %g, %g) to (%g, %g, %g) with %d points.\n", data[0], data[1], data[2],
            data[3], data[4], data[5], nab);
}
