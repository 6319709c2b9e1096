#ifndef SHAPEGEN_AGGREGATEFILES_H
#define SHAPEGEN_AGGREGATEFILES_H

#include <cstddef>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/FractalAggregate.h"

// Files of a grown aggregate and what is reported of it.
//
// SphereFileAggregate: the sphere file the Aggregate figure reads: the
// count line, a description line (the generator's request, seed and
// achieved statistics), a1 and a2, a column header, then one line
// "x y z radius m m m" per sphere with the composition m on all three
// axes and no angle columns (so the figure builds plain spheres).
// SphereFilePlain: one line "x y z r" per sphere, nothing else (the input
// of multi-sphere codes).
enum class SphereFileFormat { SphereFileAggregate, SphereFilePlain };

// The description of the aggregate: method, N, Df, kf, a (and the spread),
// contact rule, seed, achieved Rg and the fitted Df and kf, on one line.
std::string AggregateDescription(const FractalAggregateRequest& request, const FractalAggregate& aggregate);

// The whole file's text. composition lies in 1 to 255.
std::string SphereFileText(const FractalAggregateRequest& request, const FractalAggregate& aggregate,
                           SphereFileFormat format, unsigned composition);

// Writes the text to path. False, after a message line with the system's
// reason, when it cannot be written whole.
bool WriteSphereFile(const std::string& path, const std::string& text);

// The number of face-connected components of a set of lattice points
// (two points are joined when they differ by one in one coordinate).
size_t FaceConnectedComponents(const std::vector<Vect3<int>>& points);

#endif
