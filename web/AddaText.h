#ifndef WEB_ADDATEXT_H
#define WEB_ADDATEXT_H

#include <string>

#include "shapegen/ConstructTarget.h"

// The completed target (after PostBuild) in the ADDA solver's text geometry
// format: '#' comment lines holding the construction string, then one line
// "x y z" per dipole (its cell in the box, as in the shape file); with
// several compositions a line "Nmat=N" first and "x y z m" lines, m the
// x-composition index. False with the reason when the format cannot hold the
// target: an anisotropic one carries three compositions per dipole.
bool WriteAddaText(ConstructTarget& target, const std::string& construction, std::string& text, std::string& reason);

#endif
