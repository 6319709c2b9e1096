#ifndef SHAPEGEN_FRACTALAGGREGATE_H
#define SHAPEGEN_FRACTALAGGREGATE_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "General/Vect3.h"

// Fractal aggregates of spheres (soot, dust), grown so that every cluster of
// the growth keeps the scaling law
//
//     N = kf * (Rg / a)^Df
//
// for its N monomers, where a is the monomer radius (the geometric mean
// radius when the radii are lognormal) and Rg the radius of gyration of the
// monomer centres, each monomer counted once as N counts it (for lognormal
// radii too: a volume weighting would let a small monomer hardly move Rg
// while the law asks it to grow by one monomer's share).
//
// Two tunable constructions, both placing each new monomer or cluster at the
// centre distance G from the growing cluster that the law asks of the joined
// cluster:
//
//     G^2 = (M1 + M2)^2 / (M1 M2) * (Rg^2(N1 + N2) - (M1 Rg1^2 + M2 Rg2^2) / (M1 + M2))
//
// (M the numbers of monomers), in contact with one monomer of the other side, at
// a random place and a random rotation, retrying where it would overlap:
//
// - ParticleCluster: one monomer at a time onto the growing cluster (any
//   Df from 1.8 to 3 at kf about 1; slow and failing at Df below about 1.8).
// - ClusterCluster: particle-cluster seeds of subclusterSize monomers, then
//   joined in pairs, level by level (Df from 1.5 to 2.2; compact clusters of
//   higher Df cannot be joined without overlapping).
//
// Small clusters cannot always follow the law (two monomers touch whatever
// it says): below LawFrom monomers a monomer that finds no place at the
// law's distance sticks to a random monomer instead. Every cluster from
// LawFrom monomers on follows the law exactly (to rounding).
//
// Contact rule: two monomers are in contact when their centres lie
// (ri + rj)(1 - overlap) apart, within ContactTolerance * (ri + rj); no two
// monomers come closer than that. overlap 0 is touching spheres.
//
// Random numbers come from PortableRandom (std::mt19937_64 and distributions
// of our own), so a seed gives the same aggregate on every platform.

enum class AggregationMethod { ParticleCluster, ClusterCluster };

struct FractalAggregateRequest {
    size_t count = 100;            // N, 1 to MaxMonomers
    double fractalDimension = 1.8; // Df, 1 to 3
    double prefactor = 1.3;        // kf, > 0
    double radius = 1.0;           // a (> 0): every monomer's, or the lognormal's geometric mean
    double radiusSpread = 1.0;     // geometric standard deviation of the radii (>= 1; 1: equal monomers)
    double overlap = 0.0;          // contact distance (ri + rj)(1 - overlap), 0 <= overlap < 1
    AggregationMethod method = AggregationMethod::ClusterCluster;
    bool seeded = false; // false: a fresh seed is drawn and reported
    std::uint64_t seed = 0;
    size_t subclusterSize = 0; // ClusterCluster: size of the seeds (0: DefaultSubclusterSize)
};

struct AggregateSphere {
    Vect3<double> center;
    double radius;
};

struct FractalAggregate {
    std::vector<AggregateSphere> spheres; // centred on the mean of their centres
    std::uint64_t seed = 0;               // the seed used, given or drawn
    double radiusOfGyration = 0;          // achieved, from the spheres
    double targetRadiusOfGyration = 0;    // a (N / kf)^(1 / Df)
    // Fitted: ln N against ln(Rg / a) over the clusters of LawFrom or more
    // monomers; both 0 when fewer than two such sizes were made.
    double fractalDimension = 0;
    double prefactor = 0;
    // Every cluster of the growth as a range [first, last) of spheres, in the
    // order made (each is a rigid piece of the final aggregate).
    std::vector<std::pair<size_t, size_t>> clusters;
    unsigned restarts = 0; // growths (of the whole, or of one seed) abandoned and begun anew
};

constexpr double ContactTolerance = 1e-6;
constexpr size_t MaxMonomers = 10000000;
constexpr size_t LawFrom = 5;
constexpr size_t DefaultSubclusterSize = 16;

// Grows the aggregate. False, after a message line saying why, for a request
// outside the ranges above or when no placement was found after the retries.
bool GrowFractalAggregate(const FractalAggregateRequest& request, FractalAggregate& result);

// The radius of gyration of the centres of spheres[first, last), each
// counted once (0 for one sphere).
double RadiusOfGyration(const std::vector<AggregateSphere>& spheres, size_t first, size_t last);

// Least-squares fit of ln N = ln kf + Df ln(Rg / a) over the given clusters
// (those of fewer than LawFrom spheres are left out). False when fewer than
// two distinct sizes remain.
bool FitScalingLaw(const std::vector<AggregateSphere>& spheres, const std::vector<std::pair<size_t, size_t>>& clusters,
                   double radius, double& fractalDimension, double& prefactor);

#endif
