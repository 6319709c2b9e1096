#include "shapegen/Targets/FromFile.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"

REGISTER_FIGURE(FromFile)

FromFile::FromFile() {}

FromFile::~FromFile() {}

bool FromFile::ReadLine(FILE* f, char* buf)
{
    if (mgets(buf, LineLength + 1, f) == nullptr) return false;
    const size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') return true;
    // The line did not fit: skip what is left of it.
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
    return true;
}

void FromFile::ReadVector(const char* line, Vect3<double>& v)
{
    const char* p = line;
    for (size_t i = 0; i < 3; ++i) {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        if (end == p) return;
        v.data[i] = d;
        p = end;
    }
}

int FromFile::ReadCount(const char* line)
{
    const long n = std::strtol(line, nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

namespace {

// The leading integers of line, as many as fit in values (at most n); the
// scan stops at the first text that is not an integer. Values beyond the
// range of long saturate.
int ScanIntegers(const char* line, long* values, int n)
{
    const char* p = line;
    int count = 0;
    while (count < n) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        values[count++] = v;
        p = end;
    }
    return count;
}

bool IsShort(long v) { return v >= -32768 && v <= 32767; }

} // namespace

bool FromFile::Load()
{
    myDipoles.clear();
    isIsotropic = true;
    a1.Set(1, 0, 0);
    a2.Set(0, 1, 0);
    dx.Set(1, 1, 1);
    x0.Set(0, 0, 0);
    FILE* f = std::fopen(fileName.c_str(), "r");
    if (f == nullptr) {
        std::fprintf(stderr, "FromFile::Load. Cannot open file %s.\n", fileName.c_str());
        return false;
    }
    char line[LineLength + 1];
    int announced = 0;
    int lineNumber = 0;
    bool whole = true;
    // Header: description, count, four vectors, column heading.
    Vect3<double>* vectors[4] = {&a1, &a2, &dx, &x0};
    for (int k = 1; k <= 7 && whole; ++k) {
        if (!ReadLine(f, line)) {
            whole = false;
            break;
        }
        lineNumber = k;
        if (k == 2) announced = ReadCount(line);
        if (k >= 3 && k <= 6) ReadVector(line, *vectors[k - 3]);
    }
    int taken = 0;
    for (; whole && taken < announced; ++taken) {
        if (!ReadLine(f, line)) {
            whole = false;
            break;
        }
        ++lineNumber;
        long v[7];
        const int n = ScanIntegers(line, v, 7);
        if (n < 4) {
            std::fprintf(stderr, "FromFile::Load. Line %d of file %s has fewer than four numbers; skipped.\n",
                         lineNumber, fileName.c_str());
            continue;
        }
        if (!IsShort(v[1]) || !IsShort(v[2]) || !IsShort(v[3])) {
            std::fprintf(stderr,
                         "FromFile::Load. Line %d of file %s: point outside the range -32768 to 32767; skipped.\n",
                         lineNumber, fileName.c_str());
            continue;
        }
        Vect3<unsigned char> m(1, 1, 1);
        for (int i = 4; i < n; ++i) m.data[i - 4] = static_cast<unsigned char>(v[i]);
        const Vect3<short int> p(static_cast<short int>(v[1]), static_cast<short int>(v[2]),
                                 static_cast<short int>(v[3]));
        if (myDipoles.insert(DipoleIndexed(p, -1, m)).second && (m.data[0] != m.data[1] || m.data[1] != m.data[2]))
            isIsotropic = false;
    }
    std::fclose(f);
    if (!whole) {
        if (lineNumber < 7)
            std::fprintf(stderr, "FromFile::Load. File %s ends after %d of the 7 header lines.\n", fileName.c_str(),
                         lineNumber);
        else
            std::fprintf(stderr, "FromFile::Load. File %s ends after %d of %d dipole lines.\n", fileName.c_str(), taken,
                         announced);
    }
    return true;
}

void FromFile::BuildMe(const Vect3<double>&, const Vect3<double>&) {}
