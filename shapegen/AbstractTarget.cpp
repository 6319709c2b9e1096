/*
 * Holds the state shared by targets: the sorted dipole list, the lattice description in core, the
 * box corners minnJ and maxxJ, and the occupancy map iocc. The index lookup is a binary search, so
 * it depends on whoever fills the list keeping it in ascending point order. Sizing runs from the
 * corners to the extents: AllocateArrays takes the requested sizes, lets Analyze round them, and
 * then sets nat and a zeroed map to match.
 */
#include "shapegen/AbstractTarget.h"

#include <algorithm>
#include <cstdlib>

#include "General/Definitions.h"
#include "General/Messages.h"

AbstractTarget::AbstractTarget() : AbstractTarget(nullptr) {}

AbstractTarget::AbstractTarget(TargetManager* man)
    : manager(man), pyd(0.0), pzd(0.0), jpbc(PeriodicNo), iocc(nullptr), ianiso(TargetIsIsotropic)
{
    Init();
}

AbstractTarget::~AbstractTarget() { std::free(iocc); }

void AbstractTarget::Init()
{
    // The constructor nulls iocc before calling Init, so this frees either nothing or a map that
    // came from calloc.
    std::free(iocc);
    iocc = nullptr;
    core.Init();
    pyd = pzd = 0.0;
    ianiso = TargetIsIsotropic;
    jpbc = PeriodicNo;
    headings.clear();
    receipt.clear();
    InitVectors();
}

void AbstractTarget::InitVectors()
{
    core.InitVectors();
    minnJ.Set(0, 0, 0);
    maxxJ.Set(0, 0, 0);
}

size_t AbstractTarget::GetDipoleIndex(const Vect3<short int>& p) const
{
    // The list is sorted by point; the first position not below p is p's
    // dipole when it is there at all.
    const auto it = std::lower_bound(target.begin(), target.end(), p,
                                     [](const DipoleIndexed& d, const Vect3<short int>& q) { return d < q; });
    if (it != target.end() && it->GetPoint() == p) return static_cast<size_t>(it - target.begin());
    return target.size();
}

size_t AbstractTarget::GetDipoleIndex(short int x, short int y, short int z) const
{
    return GetDipoleIndex(Vect3<short int>(x, y, z));
}

void AbstractTarget::SetIcomp(size_t i, const Vect3<unsigned char>& m) { target.at(i).SetMaterial(m); }

void AbstractTarget::SetIcomp(size_t i, unsigned char mx, unsigned char my, unsigned char mz)
{
    target.at(i).SetMaterial(mx, my, mz);
}

Vect3<unsigned char> AbstractTarget::GetIcomp(size_t i) const { return target.at(i).GetMaterial(); }

void AbstractTarget::SetIxyz(size_t i, double x, double y, double z)
{
    // The list is not sorted again after a point changes; points set out of ascending order would
    // make GetDipoleIndex miss dipoles that are present.
    target.at(i).GetModifiablePoint().Set(static_cast<short int>(x), static_cast<short int>(y),
                                          static_cast<short int>(z));
}

Vect3<short int> AbstractTarget::GetIxyz(size_t i) const { return target.at(i).GetPoint(); }

short int AbstractTarget::GetAngleIndex(size_t i) const { return target.at(i).GetIndex(); }

const Vect3<double>& AbstractTarget::GetAngles(size_t k) const { return angles.at(k); }

void AbstractTarget::SetMinmax(const Vect6<int>& v)
{
    // Unpacks the interleaved box: (1, 10, 2, 20, 3, 30) gives minnJ (1, 2, 3) and maxxJ (10, 20,
    // 30).
    minnJ.Set(static_cast<short int>(v[0]), static_cast<short int>(v[2]), static_cast<short int>(v[4]));
    maxxJ.Set(static_cast<short int>(v[1]), static_cast<short int>(v[3]), static_cast<short int>(v[5]));
}

Vect6<int> AbstractTarget::IxyzMinmax() const
{
    // Starts inside out so that the first dipole replaces both ends; a single dipole at (4, 5, 6)
    // gives (4, 4, 5, 5, 6, 6).
    Vect6<int> box(ihuge_, -ihuge_, ihuge_, -ihuge_, ihuge_, -ihuge_);
    for (const DipoleIndexed& d : target) {
        for (size_t k = 0; k < 3; ++k) {
            const int c = d[k];
            if (c < box[2 * k]) box[2 * k] = c;
            if (c > box[2 * k + 1]) box[2 * k + 1] = c;
        }
    }
    return box;
}

int AbstractTarget::Analyze(int& n)
{
    const int m = GetNearestFactor(n);
    if (m == n) return 0;
    char text[256];
    std::snprintf(text, sizeof(text), "Dimension %d changed to %d", n, m);
    // Reported as it happens: it says how the box was sized, not a fault.
    MessageOf(MessageProgress, "AbstractTarget: %s\n", text);
    const int change = m - n;
    n = m;
    return change;
}

void AbstractTarget::AllocateArrays(int sizeX, int sizeY, int sizeZ)
{
    if (core.nx == sizeX && core.ny == sizeY && core.nz == sizeZ) return;

    int sizes[3] = {sizeX, sizeY, sizeZ};
    uint16_t* extents[3] = {&core.nx, &core.ny, &core.nz};
    for (int k = 0; k < 3; ++k) {
        const int change = Analyze(sizes[k]);
        // Moving the upper corner with the extent keeps maxxJ - minnJ + 1 equal to it. If a box
        // from 1 to 7 is rounded to 8, maxxJ becomes 8, and a later AllocateArrays() asks for 8.
        if (change > 0) maxxJ[k] = static_cast<short int>(maxxJ[k] + change);
        *extents[k] = static_cast<uint16_t>(sizes[k]);
    }
    // The cast makes the whole product unsigned 32-bit; uint16_t factors alone would be multiplied
    // as int.
    core.nat = static_cast<uint32_t>(core.nx) * core.ny * core.nz;
    std::free(iocc);
    iocc = static_cast<unsigned char*>(std::calloc(core.nat > 0 ? core.nat : 1, 1));
}

void AbstractTarget::AllocateArrays()
{
    // Both corners are inclusive, hence the + 1: corners 3 and 7 span 5 cells.
    AllocateArrays(maxxJ.x() - minnJ.x() + 1, maxxJ.y() - minnJ.y() + 1, maxxJ.z() - minnJ.z() + 1);
}

// Until their points are set, the placeholders all share one point, and lookups by point mean
// nothing.
void AbstractTarget::AllocateDipoles(size_t n) { target.assign(n, DipoleIndexed(Vect3<short int>(1, 1, 1))); }
