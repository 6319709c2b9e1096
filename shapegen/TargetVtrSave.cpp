// The VTK export of a target: its compositions on a rectilinear grid and
// its two target vectors.
#include <string>
#include <vector>

#include "General/ArrayF.h"
#include "General/Definitions.h"
#include "General/Messages.h"
#include "shapegen/AbstractTarget.h"
#include "vtrwriter/Vtr.h"

namespace {

// The series <name>: the first composition index of every dipole on a grid
// padded by 5 lattice units. False when it could not be written whole.
bool SaveCompositionSeries(Vtr& vtr, const std::string& name, const std::vector<DipoleIndexed>& target)
{
    // Bounding box of the dipoles, padded by 5 on every side. A target
    // without dipoles is shown as the padded origin.
    const int pad = 5;
    Vect3<int> lo(0, 0, 0), hi(0, 0, 0);
    if (!target.empty()) {
        lo.Set(ihuge_, ihuge_, ihuge_);
        hi.Set(-ihuge_, -ihuge_, -ihuge_);
        for (const DipoleIndexed& d : target) {
            const Vect3<int> p(d.data[0], d.data[1], d.data[2]);
            lo.Min(p);
            hi.Max(p);
        }
    }
    unsigned sizes[3];
    std::vector<double> coordinates[3];
    for (size_t k = 0; k < 3; ++k) {
        lo.data[k] -= pad;
        hi.data[k] += pad;
        sizes[k] = static_cast<unsigned>(hi.data[k] - lo.data[k] + 1);
        coordinates[k].resize(sizes[k]);
        for (unsigned i = 0; i < sizes[k]; ++i) coordinates[k][i] = lo.data[k] + static_cast<int>(i);
    }
    Array3F<double> grid;
    if (grid.Dimension(sizes[0], sizes[1], sizes[2]) == nullptr) {
        Message("ConstructTarget::SaveVtr. Cannot allocate a grid of %u x %u "
                "x %u points.\n",
                sizes[0], sizes[1], sizes[2]);
        return false;
    }
    // Each value sits one lattice unit below its dipole's point on every axis.
    for (const DipoleIndexed& d : target)
        grid.Value(static_cast<size_t>(d.data[0] - 1 - lo.data[0]), static_cast<size_t>(d.data[1] - 1 - lo.data[1]),
                   static_cast<size_t>(d.data[2] - 1 - lo.data[2])) = d.mx;

    vtr.OpenFile(name, -1, -1, -1);
    vtr.WriteMesh3d(coordinates[0].data(), coordinates[1].data(), coordinates[2].data(), sizes[0], sizes[1], sizes[2]);
    vtr.WriteScalar3d("Composition", grid);
    vtr.CloseFile();
    const bool whole = vtr.IsLastFileWhole();
    vtr.CollectFile();
    return whole && vtr.IsCollectionWhole();
}

// The series <name>.Axes: the two target vectors at the origin.
bool SaveAxesSeries(Vtr& vtr, const std::string& name, const Vect3<double>& a1, const Vect3<double>& a2)
{
    vtr.OpenFile(name + ".Axes", -1, -1, -1);
    double origin[3] = {0.0, 0.0, 0.0};
    vtr.WriteMesh3d(&origin[0], &origin[1], &origin[2], 1, 1, 1);
    const Vect3<double>* vectors[2] = {&a1, &a2};
    const char* names[2] = {"a1", "a2"};
    for (int v = 0; v < 2; ++v) {
        Array3F<double> component[3];
        for (size_t k = 0; k < 3; ++k) {
            component[k].Dimension(1, 1, 1);
            if (component[k].GetData() != nullptr) component[k].Value(0, 0, 0) = vectors[v]->data[k];
        }
        vtr.WriteVector3d(names[v], component[0], component[1], component[2], 1, 1, 1);
    }
    vtr.CloseFile();
    const bool whole = vtr.IsLastFileWhole();
    vtr.CollectFile();
    return whole && vtr.IsCollectionWhole();
}

} // namespace

bool AbstractTarget::SaveVtr(const std::string& name)
{
    Vtr vtr;
    // Where the grid's series cannot be written the axes' cannot either: one
    // failure, said once.
    return SaveCompositionSeries(vtr, name, target) && SaveAxesSeries(vtr, name, core.a1, core.a2);
}
