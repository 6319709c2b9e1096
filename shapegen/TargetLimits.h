#ifndef SHAPEGEN_TARGETLIMITS_H
#define SHAPEGEN_TARGETLIMITS_H

#include <string>

#include "General/Vect3.h"
class ConstructTarget;

// Construction limits of one target, in lattice units (both faces of the
// box are scanned).
struct TargetLimits {
    Vect3<double> minn;
    Vect3<double> maxx;
};

// Reads the limits a user writes: "N" for -N..N on every axis, or
// "X0:X1,Y0:Y1,Z0:Z1". False with the reason in error (a sentence without a
// line end) when the text is neither, a value is not a finite number or a
// lower limit is not below its upper one.
bool ParseLimits(const std::string& text, TargetLimits& limits, std::string& error);

// How far a construction string can reach.
enum BoundsKind {
    BoundsBounded = 0,   // every point it can accept lies within lo..hi
    BoundsUnbounded = 1, // only explicit limits can bound it (a bare NOT, a plane)
    BoundsFailed = 2,    // the string does not parse
    BoundsEnd = 3
};

// The limits a string is parsed within to learn its bounds (which do not
// depend on them).
extern const double ProbeLimit;

// The lattice box (both corners included) that holds every point the string
// can accept, clone copies included, from one parse without limits.
BoundsKind ConstructionBounds(const std::string& text, Vect3<int>& lo, Vect3<int>& hi);
// The same for a target whose string has been parsed.
BoundsKind ConstructionBounds(const ConstructTarget& parsed, Vect3<int>& lo, Vect3<int>& hi);
// Its bounds widened by one on every side.
void WidenedLimits(const Vect3<int>& lo, const Vect3<int>& hi, TargetLimits& limits);

// The automatic limits of a string: its bounds widened by one on every side.
// Anything but BoundsBounded leaves limits untouched.
BoundsKind AutomaticLimits(const std::string& text, TargetLimits& limits);

// The faces of the limits beyond which the bounds lo..hi reach (the scan
// runs from trunc(minn) to floor(maxx)), as "-x", "+x", ... joined by ", ";
// empty when the limits hold the bounds.
std::string LimitsCuttingBounds(const Vect3<int>& lo, const Vect3<int>& hi, const TargetLimits& limits);

// The faces of the limits that dipoles of a built target (before PostBuild)
// lie on, as "-x", "+x", "-y", ... joined by ", "; empty when none does.
// Such a target may have been clipped by the limits.
std::string TouchedLimits(const ConstructTarget& target);

#endif
