#ifndef SHAPEGEN_TARGETS_FROMFILE_H
#define SHAPEGEN_TARGETS_FROMFILE_H

#include <string>

#include <cstdio>

#include "General/Messages.h"
#include "General/Vect3.h"
#include "shapegen/Figures/DataFile.h"
#include "shapegen/Figures/FigureFiled.h"

// FromFile(name): the dipoles of a shape file, in lattice coordinates, with
// the lattice vectors of its header. The file is read when the name is read:
// line 1 is a description, line 2 the number N of dipoles, lines 3 to 6 the
// vectors a1, a2, dx and x0 (the first three numbers of each line; missing
// ones keep the defaults), line 7 a column heading, then N dipole lines
// "number IX IY IZ ICOMPx ICOMPy ICOMPz" (further fields, such as an angle
// index, are ignored).
//
// A dipole line of only four numbers gets composition (1, 1, 1); one of five
// or six takes the indices it gives and 1 for the others. A line of fewer
// than four numbers, or whose point is outside the signed 16-bit range, is
// skipped with a message; it still counts as one of the N lines. When the
// file ends before N dipole lines, what was read is kept and a message says
// so. Where two lines give the same point, the first stays. The points are
// kept as read, not clipped to the construction limits. A file whose dipoles
// do not all have three equal indices makes the figure anisotropic.
class FromFile : public FigureFiled {
    FIGURE_REGISTRATION_OPEN(FromFile, 0)
public:
    FromFile();
    ~FromFile() override;

    // Reads fileName into myDipoles (emptied first). False, after
    // "FromFile::Load. Cannot open file <name>.", when it cannot be opened.
    bool Load() override;
    // The points are those read: nothing to build.
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the points read.
    LatticeBounds OwnBounds() const override { return DipolesBox(); }
    // The file's first line (its heading), without trailing blanks and line
    // ends, as the last Load read it.
    const std::string& Description() const { return description; }

protected:
    std::string description;
    // Line buffers hold at most this many characters; the part of a longer
    // line beyond them is dropped.
    static constexpr int LineLength = 255;
    // Up to the first three numbers of line into v; components the line does
    // not give keep their value.
    static void ReadVector(const char* line, Vect3<double>& v);
    // ReadVector for a lattice vector, the spacings or the offset of a
    // header: a value that is not finite (or, with positive, a spacing that
    // is not above 0) is refused with "<who>. Line <n> of file <name>: <what>
    // not finite; the default is kept." (or "... not positive; ..."), and v
    // keeps its value.
    void ReadLatticeVector(const char* who, int lineNumber, const char* line, const char* what, bool positive,
                           Vect3<double>& v) const;
    // Whether a written composition index is one (1 to 255).
    static bool IsComposition(long v) { return v >= 1 && v <= 255; }
    // The leading integer of line (0 when there is none), held to the range
    // of int.
    static int ReadCount(const char* line);
    // Reads a header of headerLines lines from file, handing each to
    // header(k, line, announced) (k counts from 1; the header sets announced,
    // the number of data lines that follow), then that many lines, each to
    // datum(lineNumber, line). A file that ends early keeps what was read,
    // with "<who>. File <name> ends after <n> of the <headerLines> header
    // lines." or "... ends after <n> of <announced> <what> lines.".
    template <class Header, class Datum>
    void ReadCounted(DataFile& file, const char* who, int headerLines, const char* what, Header header, Datum datum);
};

template <class Header, class Datum>
void FromFile::ReadCounted(DataFile& file, const char* who, int headerLines, const char* what, Header header,
                           Datum datum)
{
    char line[LineLength + 1];
    int announced = 0;
    int lineNumber = 0;
    bool whole = true;
    for (int k = 1; k <= headerLines; ++k) {
        if (!file.NextLine(line, sizeof(line))) {
            whole = false;
            break;
        }
        lineNumber = k;
        header(k, line, announced);
    }
    int taken = 0;
    for (; whole && taken < announced; ++taken) {
        if (!file.NextLine(line, sizeof(line))) {
            whole = false;
            break;
        }
        datum(static_cast<int>(file.LineNumber()), line);
    }
    if (whole) return;
    if (lineNumber < headerLines)
        Message("%s. File %s ends after %d of the %d header lines.\n", who, fileName.c_str(), lineNumber, headerLines);
    else
        Message("%s. File %s ends after %d of %d %s lines.\n", who, fileName.c_str(), taken, announced, what);
}

#endif
