#ifndef SHAPEGEN_ADDAWRITER_H
#define SHAPEGEN_ADDAWRITER_H

#include <string>

#include "shapegen/AbstractTarget.h"

// Writes a completed target (after PostBuild) in the text geometry format of
// the ADDA solver: '#' comment lines (each line of comment, prefixed by
// "# "), then one line "x y z" per dipole, the lattice points as the shape
// file lists them. When any dipole has a composition index other than 1, a
// line "Nmat=N" (N the largest index) comes first and the dipole lines are
// "x y z m", m the dipole's x composition index.
//
// The format holds one composition per dipole: an anisotropic target is
// refused with a message. It holds no orientation table either: a
// disoriented target (an aggregate's) is written with a warning that its
// orientations are left out. False with a message naming the file and the
// reason when it cannot be opened or written.
bool SaveAdda(const AbstractTarget& target, const char* fileName, const std::string& comment);

// Whether the format holds the target (it is not anisotropic).
bool AddaHoldsTarget(const AbstractTarget& target);
// Why it does not: "The target is anisotropic (...): write it as a shape
// file." (a sentence without a line end).
const char* AddaRefusal();

#endif
