#ifndef SHAPEGEN_TARGETMEASURES_H
#define SHAPEGEN_TARGETMEASURES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/TargetInfo.h"

class AbstractTarget;

// The numbers users otherwise compute by hand from a completed target: the
// one `info` operation behind ddatarget info, Target.info() and the page.
//
// The body measured is the union of the dipoles' cells: boxes of sides
// dx, dy, dz (the lattice spacings in units of d) centred on the dipoles.
// Lengths are in units of d (lattice units); the physical values follow
// from the dipole size when one is given or derived.

// What the caller asks besides the counts. At most one of dipoleSize,
// volume and equivalentRadius may be given (> 0); volume or
// equivalentRadius (physical units) give the dipole size for which the
// body's volume matches. wavelength needs a dipole size, indices need a
// wavelength.
struct MeasureRequest {
    double dipoleSize = 0.0;
    double volume = 0.0;
    double equivalentRadius = 0.0;
    double wavelength = 0.0;
    std::vector<std::pair<double, double>> indices; // (re, im) per composition
    std::vector<Vect3<double>> directions;          // shadows wanted along these (any length > 0)
    bool shadows = true; // false: no rasterized shadows (the mean and the directions are left out)
    // The rasterized shadows are left out, too, when the exposed cells
    // times the directions exceed this (0: no bound): a ball of radius 256
    // is within it (some seconds), one of radius 512 is not (minutes).
    double shadowBudget = 2e8;
};

struct CompositionMeasure {
    unsigned int index = 0;
    size_t dipoles = 0; // dipoles using the index on any axis
    double volume = 0.0;
};

struct DirectionShadow {
    Vect3<double> direction; // unit vector
    double area = 0.0;
};

struct TargetMeasures {
    TargetInfo info;
    bool sized = false;      // a dipole size was given or derived
    std::string sizedBy;     // "", "volume" or "equivalent radius"
    double sizedValue = 0.0; // the volume or radius it was derived from
    TargetSizing sizing;

    double cellVolume = 1.0; // dx * dy * dz
    double volume = 0.0;     // dipoles * cellVolume
    std::vector<CompositionMeasure> compositions;
    Vect3<double> centroid; // (x0 + point) * dx averaged over the dipoles
    double gyration = 0.0;  // radius of gyration of the body
    // The inertia tensor of the body at unit density about its centroid:
    // principal moments ascending, each with its unit axis (largest
    // component positive).
    Vect3<double> moments;
    Vect3<double> axes[3];
    Vect3<double> axisShadows; // projected areas along x, y, z: occupied columns times the cell's face
    bool hasShadows = false;
    bool shadowsSkipped = false; // asked for, but beyond the budget
    size_t exposedCells = 0;     // cells with an empty neighbour: those that cast the outline
    double shadowBudget = 0.0;
    std::vector<DirectionShadow> shadows; // along the requested directions
    double meanShadow = 0.0;              // averaged over all directions (see ShadowQuadrature)
    double exposedArea = 0.0;             // cell faces between a dipole and an empty site
    double smoothArea = 0.0;              // marching tetrahedra over the smoothed occupancy
};

// The quadrature of the mean shadow, as the reports state it.
extern const char* const ShadowQuadrature;

// False with a message (nothing measured) when the request is inconsistent.
bool MeasureTarget(const AbstractTarget& target, const MeasureRequest& request, TargetMeasures& out);

// The shadow of the body along one direction (unit or not, nonzero): the
// union of the cells' projections, rasterized at 1/8 of the smallest
// spacing, pixel centres counted.
double ShadowArea(const AbstractTarget& target, const Vect3<double>& direction);

// The reports: ddatarget info's lines and its JSON (only finite numbers;
// null otherwise). Both end with a line end.
std::string InfoText(const TargetMeasures& m);
std::string InfoJson(const TargetMeasures& m);

#endif
