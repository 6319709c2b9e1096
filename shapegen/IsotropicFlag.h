#ifndef SHAPEGEN_ISOTROPICFLAG_H
#define SHAPEGEN_ISOTROPICFLAG_H

// Anisotropy of a target: isotropic materials, anisotropic materials (the
// three composition indices of a dipole differ), or an aggregate of
// separately oriented particles.
enum IsotropicFlag { TargetIsIsotropic = 0, TargetIsAnisotropic = 1, TargetIsDisoriented = 2, TargetIsEnd = 3 };

#endif
