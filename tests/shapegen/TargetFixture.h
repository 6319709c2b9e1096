#ifndef TESTS_SHAPEGEN_TARGETFIXTURE_H
#define TESTS_SHAPEGEN_TARGETFIXTURE_H

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "shapegen/AbstractTarget.h"

// A target whose dipoles a test places by hand. Add collects them in an
// ordered set (one dipole per point, the first one kept) and widens the box
// from (0, 0, 0) as a construction does; Complete does what a built target's
// completion does to the lattice: box sizes, offset, shift to the 1-based box
// and the occupancy map.
class HandTarget : public AbstractTarget {
public:
    HandTarget() : AbstractTarget(nullptr) {}

    bool FromString(const std::string&) override { return false; }
    bool Build() override { return false; }
    void PostBuild() override { Complete(); }
    void SayHello(FILE*) override {}

    void Add(const DipoleIndexed& d)
    {
        pending.insert(d);
        minnJ.Min(d.GetPoint());
        maxxJ.Max(d.GetPoint());
        target.assign(pending.begin(), pending.end());
    }
    void Add(short x, short y, short z, unsigned char mx = 1, unsigned char my = 1, unsigned char mz = 1,
             short index = -1)
    {
        Add(DipoleIndexed(Vect3<short int>(x, y, z), index, Vect3<unsigned char>(mx, my, mz)));
    }

    void Complete()
    {
        AllocateArrays();
        PrepareX0();
        core.nat0 = static_cast<uint32_t>(target.size());
        ShiftDipolesAndX();
        for (size_t i = 0; i < target.size(); ++i) iocc[GetDipoleRelativeLinearAddress(static_cast<int>(i), true)] = 1;
    }

    std::vector<DipoleIndexed>& Dipoles() { return target; }
    Vect3<short int>& MinnJ() { return minnJ; }
    Vect3<short int>& MaxxJ() { return maxxJ; }
    TargetManager* Manager() const { return manager; }
    void Reset() { Init(); }

private:
    std::set<DipoleIndexed> pending;
};

#endif
