/*
 * Fills a set of dipoles from a text file whose header carries a description, a count, two lattice
 * vectors, spacings and an offset. Load resets the members, then hands ReadCounted two callbacks,
 * one for header lines and one for dipole lines, which store straight into those members. A bad
 * vector or dipole line costs only itself and a message, whereas a bad count line fails the whole
 * load.
 */
#include "shapegen/Targets/FromFile.h"
#include "General/Messages.h"
#include "General/TextInput.h"

#include <climits>
#include <cmath>
#include <cstdlib>

REGISTER_FIGURE(FromFile)

FromFile::FromFile() {}

FromFile::~FromFile() {}

// Stops at the first text that is not a number; the components not reached keep the values the
// caller put in v.
void FromFile::ReadVector(const char* line, Vect3<double>& v)
{
    const char* p = line;
    for (size_t i = 0; i < 3; ++i) {
        double d = 0.0;
        const char* end = ReadNumber(p, d);
        if (end == nullptr) return;
        v.data[i] = d;
        p = end;
    }
}

void FromFile::ReadLatticeVector(const char* who, int lineNumber, const char* line, const char* what, bool positive,
                                 Vect3<double>& v) const
{
    // Works on a copy, so one bad component leaves the whole default in place. A short line passes
    // with its missing components still at their defaults.
    Vect3<double> read = v;
    ReadVector(line, read);
    for (size_t i = 0; i < 3; ++i) {
        const bool finite = std::isfinite(read.data[i]);
        if (!finite || (positive && !(read.data[i] > 0))) {
            Message("%s. Line %d of file %s: %s not %s; the default is kept.\n", who, lineNumber, fileName.c_str(),
                    what, finite ? "positive" : "finite");
            return;
        }
    }
    v = read;
}

int FromFile::ReadCount(const char* line)
{
    long n = 0;
    ReadInteger(line, n);
    // Where long is wider than int, the cast would otherwise change an oversized count.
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
        long v = 0;
        const char* end = ReadInteger(p, v);
        if (end == nullptr) break;
        values[count++] = v;
        p = end;
    }
    return count;
}

bool IsShort(long v) { return v >= -32768 && v <= 32767; }

} // namespace

bool FromFile::Load()
{
    // Everything is reset before the file is opened, so a failed open leaves an empty set and
    // default vectors, not the previous file's.
    myDipoles.clear();
    description.clear();
    isIsotropic = true;
    a1.Set(1, 0, 0);
    a2.Set(0, 1, 0);
    dx.Set(1, 1, 1);
    x0.Set(0, 0, 0);
    DataFile file(fileName.c_str(), "FromFile::Load");
    if (!file.IsOpen()) return false;
    // Header: description, count, four vectors, column heading.
    Vect3<double>* vectors[4] = {&a1, &a2, &dx, &x0};
    const char* names[4] = {"lattice vector a1", "lattice vector a2", "spacings", "offset"};
    // A count line that does not start with a whole number of at least 0
    // is no shape file's (the file's dipoles would silently be none).
    int notShape = 0;
    auto header = [&](int k, const char* line, int& announced) {
        long count = -1;
        // The count starts at -1 and notShape keeps the line number for the message after the
        // reading.
        if (k == 2 && (ReadInteger(line, count) == nullptr || count < 0)) notShape = k;
        if (k == 1) {
            description = line;
            while (!description.empty() &&
                   (description.back() == '\r' || description.back() == '\n' || description.back() == ' '))
                description.pop_back();
        }
        if (k == 2) announced = ReadCount(line);
        if (k >= 3 && k <= 6) ReadLatticeVector("FromFile::Load", k, line, names[k - 3], k == 5, *vectors[k - 3]);
    };
    auto dipole = [&](int lineNumber, const char* line) {
        long v[7];
        // The first number is read but not used. The line "1 -2 3 4 1 1 2" gives point (-2, 3, 4)
        // with composition (1, 1, 2).
        const int n = ScanIntegers(line, v, 7);
        if (n < 4) {
            Message("FromFile::Load. Line %d of file %s has fewer than four numbers; skipped.\n", lineNumber,
                    fileName.c_str());
            return;
        }
        // Checked before the narrowing casts below, which would otherwise wrap a far point onto a
        // wrong one.
        if (!IsShort(v[1]) || !IsShort(v[2]) || !IsShort(v[3])) {
            Message("FromFile::Load. Line %d of file %s: point outside the range -32768 to 32767; skipped.\n",
                    lineNumber, fileName.c_str());
            return;
        }
        // Compositions that the line omits stay 1.
        Vect3<unsigned char> m(1, 1, 1);
        for (int i = 4; i < n; ++i) {
            if (!IsComposition(v[i])) {
                Message("FromFile::Load. Line %d of file %s: composition outside 1 to 255; skipped.\n", lineNumber,
                        fileName.c_str());
                return;
            }
            m.data[i - 4] = static_cast<unsigned char>(v[i]);
        }
        const Vect3<short int> p(static_cast<short int>(v[1]), static_cast<short int>(v[2]),
                                 static_cast<short int>(v[3]));
        // Only a dipole that was really inserted can clear isIsotropic; a duplicate the set turns
        // down has no say.
        if (myDipoles.insert(DipoleIndexed(p, -1, m)).second && (m.data[0] != m.data[1] || m.data[1] != m.data[2]))
            isIsotropic = false;
    };
    ReadCounted(file, "FromFile::Load", 7, "dipole", header, dipole);
    if (notShape == 0) return true;
    Message("FromFile::Load. Line %d of file %s is no dipole count (a whole number of at least 0): it is no shape "
            "file.\n",
            notShape, fileName.c_str());
    // Dipoles may have been gathered before the verdict, so they are dropped to leave none behind
    // a failed load.
    myDipoles.clear();
    return false;
}

// Load has already put the dipoles in myDipoles, so nothing is painted here and the limits are
// ignored.
void FromFile::BuildMe(const Vect3<double>&, const Vect3<double>&) {}
