#ifndef SHAPEGEN_TARGETLIMITSRULE_H
#define SHAPEGEN_TARGETLIMITSRULE_H

#include <string>

#include "General/Vect3.h"

// The rule construction limits must keep so that a target built within
// them fits the target's fields (16-bit points and extents, 32-bit cell
// counts). Internal to the library: consumers ask
// ConstructTarget::BoxFitsTarget and BoxMisfit.

// Why a target built within the limits does not fit the target's fields
// (a sentence without a line end); empty when it fits.
std::string LimitsMisfit(const Vect3<double>& minn, const Vect3<double>& maxx);
// Whether a target built within the limits fits the target's fields.
bool LimitsFitTarget(const Vect3<double>& minn, const Vect3<double>& maxx);

#endif
