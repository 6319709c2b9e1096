/*
 * Builds the text in two passes over the dipoles: the first finds the highest composition index,
 * which decides the line layout that the second writes.
 */
#include "web/AddaText.h"

#include <cstdio>
#include <vector>

bool WriteAddaText(ConstructTarget& target, const std::string& construction, std::string& text, std::string& reason)
{
    // Refused before text is cleared, so the caller's old text stays.
    if (target.Ianiso() == TargetIsAnisotropic) {
        reason = "The target is anisotropic: the ADDA format holds one composition per dipole.";
        return false;
    }
    const std::vector<DipoleIndexed>& dipoles = target.Dipoles();
    unsigned nmat = 0;
    // The highest index, not a count of distinct ones: indices 1 and 3 give Nmat=3.
    for (const DipoleIndexed& d : dipoles)
        if (d.mx > nmat) nmat = d.mx;
    text.clear();
    text.reserve(dipoles.size() * 16 + construction.size() + 64);
    // A construction string is one line; a line end in it would end the comment.
    std::string comment = construction;
    for (char& c : comment)
        if (c == '\n' || c == '\r') c = ' ';
    text += "#generated from the construction string\n#" + comment + "\n";
    if (nmat > 1) text += "Nmat=" + std::to_string(nmat) + "\n";
    // The longest line needs 48 bytes: three 11-character ints, a 10-digit index, three blanks,
    // line end and terminator.
    char line[64];
    for (const DipoleIndexed& d : dipoles) {
        if (nmat > 1)
            std::snprintf(line, sizeof line, "%d %d %d %u\n", d.X(), d.Y(), d.Z(), static_cast<unsigned>(d.mx));
        else
            std::snprintf(line, sizeof line, "%d %d %d\n", d.X(), d.Y(), d.Z());
        text += line;
    }
    return true;
}
