#ifndef SHAPEGEN_GRANULES_H
#define SHAPEGEN_GRANULES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Dipole.h"

// Granules: random balls of one diameter placed among the sites of one
// composition (the host), by random sequential addition: a centre is drawn
// uniformly in the host (a host site, shifted by a uniform offset within
// its cell) and kept when the ball's sites (the lattice points within half
// the diameter of the centre, as the figures' balls take them) are all host
// sites still and the ball does not overlap a kept one (centres at least a
// diameter apart). Kept balls take composition `composition` on all three
// axes and angle index -1.
//
// Balls are added until the lattice fraction (granule sites over the host's
// sites) reaches the request; a ball that would carry it beyond the request
// by more than GranuleFractionTolerance is not kept, and a host that takes
// no more balls still succeeds when the fraction lies within the tolerance
// below the request. When the host saturates first (random sequential addition of
// balls stops near a volume fraction of 0.38, lower near the host's walls)
// the request is refused with the largest fraction reached.
struct GranuleRequest {
    unsigned host = 1;   // composition of the host sites, 1 to 255
    double diameter = 0; // in lattice units, >= 1; with spread > 1 the geometric mean
    // The geometric standard deviation of lognormal diameters (1: every ball
    // of diameter `diameter`); each ball's is drawn in turn, within
    // diameter / spread^3 .. diameter * spread^3 and at least 1.
    double spread = 1;
    double fraction = 0; // of the host's sites, 0 to 1
    bool seeded = false; // false: a fresh seed is drawn and reported
    std::uint64_t seed = 0;
    unsigned composition = 2; // of the granules, 1 to 255
};

struct GranuleResult {
    std::uint64_t seed = 0;             // the seed used, given or drawn
    size_t granules = 0;                // balls placed
    size_t hostSites = 0;               // sites of the host before the granules
    size_t granuleSites = 0;            // sites the balls took
    double latticeFraction = 0;         // granuleSites / hostSites
    double continuousFraction = 0;      // the balls' volumes (pi / 6) d^3 over hostSites
    std::vector<Vect3<double>> centres; // of the balls placed (or reached, on a refusal)
    std::vector<double> diameters;      // of each ball, in the order of centres
};

constexpr double GranuleFractionTolerance = 0.005;

// Places the granules among dipoles (their materials and angle indices
// change). False, after a message line, for a request outside the ranges
// above, a host without sites, or a fraction that cannot be reached; the
// dipoles are then left as they were, and result holds the seed and the
// largest fraction reached.
bool PlaceGranules(std::vector<DipoleIndexed>& dipoles, const GranuleRequest& request, GranuleResult& result);

// "granules of composition C in composition H: seed S, lattice fraction L,
// continuous fraction F (N balls of diameter D)", or "... (N balls of
// lognormal diameters, geometric mean D and standard deviation S)".
std::string GranuleSummary(const GranuleRequest& request, const GranuleResult& result);

#endif
