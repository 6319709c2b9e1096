/*
 * Turns text into construction limits, either read as numbers by ParseLimits or derived from a
 * construction string's own bounds by AutomaticLimits. The derived path parses the string once,
 * takes its lattice bounds and widens them by one. LimitsCuttingBounds compares limits with bounds
 * and needs no dipoles, while TouchedLimits looks at the dipoles a build has produced. Both name
 * box faces in the same "-x, +x" form.
 */
#include "shapegen/TargetLimits.h"

#include "General/TextInput.h"
#include "shapegen/ConstructTarget.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A finite number filling the whole of text.
bool ReadWholeFinite(const std::string& text, double& v)
{
    if (text.empty()) return false;
    bool outOfRange = false;
    const char* end = ReadNumber(text.c_str(), v, &outOfRange);
    // The number must end exactly where the text ends, so trailing characters refuse it.
    return end == text.c_str() + text.size() && !outOfRange && std::isfinite(v);
}

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one. A doubled or
// trailing separator therefore shows up in the caller's count or as an unreadable number.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

const char axisNames[3] = {'x', 'y', 'z'};

} // namespace

bool ParseLimits(const std::string& text, TargetLimits& limits, std::string& error)
{
    double n = 0.0;
    // Without a separator the text is one half-width: "10" gives -10..10 on each axis.
    if (text.find(':') == std::string::npos && text.find(',') == std::string::npos) {
        if (!ReadWholeFinite(text, n) || !(n > 0.0)) {
            error = "The limits \"" + text + "\" are neither a positive number N nor X0:X1,Y0:Y1,Z0:Z1.";
            return false;
        }
        limits.minn.Set(-n, -n, -n);
        limits.maxx.Set(n, n, n);
        return true;
    }
    const std::vector<std::string> axes = Split(text, ',');
    if (axes.size() != 3) {
        error = "The limits \"" + text + "\" need three ranges X0:X1,Y0:Y1,Z0:Z1.";
        return false;
    }
    // The ranges go into a copy, so an error in the y or z range leaves the caller's limits as
    // they were.
    TargetLimits read = limits;
    for (size_t k = 0; k < 3; ++k) {
        const std::vector<std::string> ends = Split(axes[k], ':');
        double lo = 0.0, hi = 0.0;
        if (ends.size() != 2 || !ReadWholeFinite(ends[0], lo) || !ReadWholeFinite(ends[1], hi)) {
            error = std::string("The ") + axisNames[k] + " range \"" + axes[k] + "\" is not of the form LOW:HIGH.";
            return false;
        }
        // Equal ends are refused too: "3:3" is an empty range here although it names one lattice
        // plane.
        if (!(lo < hi)) {
            error = std::string("The ") + axisNames[k] + " range \"" + axes[k] + "\" is empty: LOW must be below HIGH.";
            return false;
        }
        read.minn.data[k] = lo;
        read.maxx.data[k] = hi;
    }
    limits = read;
    return true;
}

// The widest cube a target can be parsed in: 1201 points per axis round up
// to 1215 for the transforms, and 1215^3 cells stay below 2^31.
const double ProbeLimit = 600.0;

// Writes lo and hi only when it returns BoundsBounded; for the other results the caller must not
// read them.
BoundsKind ConstructionBounds(const ConstructTarget& parsed, Vect3<int>& lo, Vect3<int>& hi)
{
    if (parsed.GetStatus() != ConstructorNoError || parsed.GetConstructor() == nullptr) return BoundsFailed;
    const LatticeBounds b = parsed.Bounds();
    if (!b.bounded) return BoundsUnbounded;
    if (b.IsEmpty()) {
        // Nothing can be accepted: the box of the origin alone.
        lo.Set(0, 0, 0);
        hi.Set(0, 0, 0);
    } else {
        lo = b.lo;
        hi = b.hi;
    }
    // Every figure bounds itself from its parameters and files alone (one
    // drawn within the limits, a plane, says it is unbounded), so the bounds
    // hold also where they reach beyond the limits parsed within.
    return BoundsBounded;
}

BoundsKind ConstructionBounds(const std::string& text, Vect3<int>& lo, Vect3<int>& hi)
{
    ConstructTarget probe(nullptr);
    if (!probe.ParseUnbound(text)) return BoundsFailed;
    return ConstructionBounds(probe, lo, hi);
}

void WidenedLimits(const Vect3<int>& lo, const Vect3<int>& hi, TargetLimits& limits)
{
    // The extra site keeps the outermost points off the scan's end planes, so TouchedLimits stays
    // silent for a target that fits. Bounds -3..3 give limits -4..4, and a dipole at 3 does not
    // reach 4.
    for (size_t k = 0; k < 3; ++k) {
        limits.minn.data[k] = lo.data[k] - 1.0;
        limits.maxx.data[k] = hi.data[k] + 1.0;
    }
}

BoundsKind AutomaticLimits(const std::string& text, TargetLimits& limits)
{
    Vect3<int> lo, hi;
    const BoundsKind kind = ConstructionBounds(text, lo, hi);
    if (kind == BoundsBounded) WidenedLimits(lo, hi, limits);
    return kind;
}

std::string LimitsCuttingBounds(const Vect3<int>& lo, const Vect3<int>& hi, const TargetLimits& limits)
{
    std::string sides;
    for (size_t k = 0; k < 3; ++k)
        for (int side = 0; side < 2; ++side) {
            // Rounds as the scan does: limits -3.5..3.5 scan -3..3, so a lower bound of -4 is cut
            // and one of -3 is not.
            const bool cut =
                side == 0 ? lo.data[k] < std::trunc(limits.minn.data[k]) : hi.data[k] > std::floor(limits.maxx.data[k]);
            if (!cut) continue;
            if (!sides.empty()) sides += ", ";
            sides += side == 0 ? '-' : '+';
            sides += axisNames[k];
        }
    return sides;
}

std::string TouchedLimits(const ConstructTarget& target)
{
    const std::vector<DipoleIndexed>& dipoles = target.Dipoles();
    std::string sides;
    if (dipoles.empty()) return sides;
    // Seeding both corners with the first dipole avoids artificial start values; the empty list
    // has already returned.
    Vect3<int> lo(dipoles[0].X(), dipoles[0].Y(), dipoles[0].Z()), hi = lo;
    for (const DipoleIndexed& d : dipoles) {
        const int p[3] = {d.X(), d.Y(), d.Z()};
        for (size_t k = 0; k < 3; ++k) {
            if (p[k] < lo.data[k]) lo.data[k] = p[k];
            if (p[k] > hi.data[k]) hi.data[k] = p[k];
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        // The scan runs from trunc(minn) to floor(maxx) (see Build).
        const double first = std::trunc(target.GetMinnLimits().data[k]);
        const double last = std::floor(target.GetMaxxLimits().data[k]);
        for (int side = 0; side < 2; ++side) {
            // Equality counts here, unlike in LimitsCuttingBounds: with a lower limit of -3.5 the
            // scan starts at -3, and a dipole at -3 touches that face even if nothing was cut off.
            const bool touches = side == 0 ? lo.data[k] <= first : hi.data[k] >= last;
            if (!touches) continue;
            if (!sides.empty()) sides += ", ";
            sides += side == 0 ? '-' : '+';
            sides += axisNames[k];
        }
    }
    return sides;
}
