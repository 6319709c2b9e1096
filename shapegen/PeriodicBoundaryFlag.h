#ifndef SHAPEGEN_PERIODICBOUNDARYFLAG_H
#define SHAPEGEN_PERIODICBOUNDARYFLAG_H

// Periodicity of a target, derived from its periods along y and z.
enum PeriodicBoundaryFlag { PeriodicNo = 0, PeriodicY = 1, PeriodicZ = 2, PeriodicBoth = 3, PeriodicEnd = 4 };

#endif
