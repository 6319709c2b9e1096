#ifndef SHAPEGEN_TARGETVTI_H
#define SHAPEGEN_TARGETVTI_H

#include <cstddef>
#include <memory>
#include <string>

#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Dipole.h"
#include "vtrwriter/Vti.h"

// A completed target as one VTK ImageData file (see VtiWriter): the cells of
// the dipoles' box, spacing dx times the dipole size (1 when none is given),
// the origin at the box's lower corner, (x0 + lo - 1/2) dx d. False with a
// message when the file cannot be written whole.
bool SaveVti(const AbstractTarget& target, const std::string& fileName, double dipoleSize = 1.0);

// The same file written piecewise, for streamed builds: Open with the
// dipoles' box (completed coordinates, both corners included) and the
// lattice, then the dipoles slab by slab in ascending order, then Close.
class TargetVtiWriter {
public:
    bool Open(const std::string& fileName, const Vect3<int>& lo, const Vect3<int>& hi, const Vect3<double>& x0,
              const Vect3<double>& dx, double dipoleSize);
    bool Add(const DipoleIndexed* dipoles, size_t count)
    {
        // Runs of neighbours along z with one composition and orientation
        // go to the writer at once.
        for (size_t i = 0; i < count;) {
            const DipoleIndexed& d = dipoles[i];
            size_t j = i + 1;
            while (j < count && dipoles[j].Z() == dipoles[j - 1].Z() + 1 && dipoles[j].Y() == d.Y() &&
                   dipoles[j].X() == d.X() && dipoles[j].mx == d.mx && dipoles[j].my == d.my && dipoles[j].mz == d.mz &&
                   dipoles[j].GetIndex() == d.GetIndex())
                ++j;
            const size_t address =
                (static_cast<size_t>(d.X() - lo[0]) * size[1] + static_cast<size_t>(d.Y() - lo[1])) * size[2] +
                static_cast<size_t>(d.Z() - lo[2]);
            const uint8_t c[3] = {d.mx, d.my, d.mz};
            if (!writer.Run(address, j - i, c, d.GetIndex())) return Fail();
            i = j;
        }
        return true;
    }
    bool Close();
    void Abandon() { writer.Abandon(); }

private:
    bool Fail();
    VtiWriter writer;
    Vect3<int> lo;
    size_t size[3] = {0, 0, 0};
    std::string name;
};

// The .vti file of a streamed build (ConstructTarget::StreamCompleted);
// the file is opened at the sink's Begin.
std::unique_ptr<ConstructTarget::StreamSink> VtiFileSink(const std::string& fileName, double dipoleSize = 1.0);

#endif
