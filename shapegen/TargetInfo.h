#ifndef SHAPEGEN_TARGETINFO_H
#define SHAPEGEN_TARGETINFO_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/AbstractTarget.h"
#include "shapegen/IsotropicFlag.h"

// What a completed target (after PostBuild) is made of, in lattice units.
struct TargetInfo {
    size_t dipoles = 0;
    Vect3<int> lo, hi; // the dipoles' box, both corners included (0 when there is none)
    Vect3<int> extent; // hi - lo + 1 per axis (0 without dipoles)
    Vect3<int> box;    // the FFT box: nx, ny, nz
    std::vector<std::pair<unsigned int, size_t>> compositions; // each index used, with the number of dipoles using it
    IsotropicFlag isotropy = TargetIsIsotropic;
    double radius = 0.0; // volume-equivalent radius (3N / 4 pi)^(1/3)
    // The periods of a periodic target along y and z (0: not periodic along
    // the axis); the shape file has no field for them.
    double periodY = 0.0, periodZ = 0.0;
    // The site rule the target was built by (SiteRule.h); empty when it is
    // not known (a voxelized model, a shape file that does not name it).
    std::string sites;
};

TargetInfo DescribeTarget(const AbstractTarget& target);

// Physical sizing of a target of the given extents and volume-equivalent
// radius (lattice units) for a dipole size d and, optionally, a wavelength
// and refractive indices, all lengths in one unit of the caller's choice.
struct TargetSizing {
    double dipoleSize = 0.0;
    Vect3<double> extent; // physical extents
    double radius = 0.0;  // physical volume-equivalent radius
    bool hasWavelength = false;
    double wavelength = 0.0;
    double dipolesPerWavelength = 0.0; // lambda / d
    bool hasIndex = false;
    double largestIndex = 0.0;  // the largest |m|
    double mkd = 0.0;           // 2 pi |m| d / lambda for the largest |m|
    double largestDipole = 0.0; // the dipole size for which |m|kd would be 1
};

// wavelength <= 0: none given; indices: (re, im) per composition, may be empty.
TargetSizing SizeTarget(const TargetInfo& info, double dipoleSize, double wavelength,
                        const std::vector<std::pair<double, double>>& indices);

#endif
