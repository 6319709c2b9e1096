// The operations a solver uses on the full lattice box.
#include <cmath>
#include <cstdint>

#include "shapegen/AbstractTarget.h"

void AbstractTarget::Reduce(Complex* cxv) const
{
    if (core.nat == core.nat0) return;
    size_t w = 0;
    for (size_t j = 0; j < core.nat; ++j) {
        if (iocc[j] == 0) continue;
        // w never passes 3j, so the copy reads what is still unread.
        for (size_t k = 0; k < 3; ++k) cxv[w + k] = cxv[3 * j + k];
        w += 3;
    }
}

// Undoes the packing of Reduce and leaves zeros in the vacant cells. With nat = 4 and iocc = 0, 1,
// 0, 1 the triple at 3..5 goes to 9..11 first, then the one at 0..2 goes to 3..5.
void AbstractTarget::Unreduce(Complex* cxv) const
{
    if (core.nat0 >= core.nat) return;
    // Signed copies, since r falls to -3 after the last triple and the loop tests it against 0.
    const int64_t nat = core.nat, nat0 = core.nat0;
    for (int64_t e = 3 * nat0; e < 3 * nat; ++e) cxv[e].clear();
    // Walking down keeps the expansion in place: an occupied cell's address
    // is never below its reduced position.
    int64_t r = 3 * nat0 - 3;
    for (int64_t j = nat - 1; j >= 0 && r >= 0; --j) {
        if (iocc[j] == 0) continue;
        // A triple already in its cell must be passed over: the clear that follows the copy would
        // wipe it.
        if (r != 3 * j) {
            for (int64_t k = 0; k < 3; ++k) {
                cxv[3 * j + k] = cxv[r + k];
                cxv[r + k].clear();
            }
        }
        r -= 3;
    }
}

// A full box gets one entry per dipole, in GetIxyz order. Otherwise each cell gets one, vacant
// cells included, with z running fastest as in GetRelativeLinearAddress.
void AbstractTarget::Evale(const Vect3<Complex>& cxe00, const Vect3<Complex>& /*cxh00*/, const Vect3<double>& akd,
                           Complex* cxe, Complex* /*cxh*/) const
{
    const double f[3] = {core.dx[0] * akd[0], core.dx[1] * akd[1], core.dx[2] * akd[2]};
    const auto fill = [&](size_t entry, double phi) {
        const Complex c(std::cos(phi), std::sin(phi));
        Complex* e = cxe + 3 * entry;
        e[0] = cxe00[0] * c;
        e[1] = cxe00[1] * c;
        e[2] = cxe00[2] * c;
    };

    if (core.nat == core.nat0) {
        for (size_t a = 0; a < core.nat0; ++a) {
            const Vect3<short int> p = GetIxyz(a);
            double phi = 0.0;
            for (size_t k = 0; k < 3; ++k) phi += (core.x0[k] + p[k]) * f[k];
            fill(a, phi);
        }
        return;
    }
    size_t entry = 0;
    for (int ix = 1; ix <= core.nx; ++ix)
        for (int iy = 1; iy <= core.ny; ++iy)
            for (int iz = 1; iz <= core.nz; ++iz) {
                const double phi = (core.x0[0] + ix) * f[0] + (core.x0[1] + iy) * f[1] + (core.x0[2] + iz) * f[2];
                fill(entry++, phi);
            }
}

Vect3<double> AbstractTarget::DipoleVector(int absIndex) const
{
    const Vect3<double> p = target.at(static_cast<size_t>(absIndex)).GetRealPoint();
    return (core.x0 + p).Magnify(core.dx);
}

double AbstractTarget::DipoleScalar(const Vect3<short int>& op, int absIndex) const
{
    return DipoleVector(absIndex).Scalar(op);
}

double AbstractTarget::DipoleScalar(const Vect3<double>& op, int absIndex) const
{
    return DipoleVector(absIndex).Scalar(op);
}

void AbstractTarget::PrepareX0() { core.x0.Set(0.0, 0.0, 0.0); }

// The address counts from 0 with z fastest: for ny = 3, nz = 4 and minima of 1, the point (2, 3,
// 1) gives (1 * 3 + 2) * 4 + 0 = 20.
int AbstractTarget::GetRelativeLinearAddress(int ax, int ay, int az, int mX, int mY, int mZ) const
{
    // Wide arithmetic, then the 32-bit result: a point far outside the box
    // gives a wrapped address instead of undefined behaviour.
    const int64_t a =
        (static_cast<int64_t>(ax - static_cast<int64_t>(mX)) * core.ny + (static_cast<int64_t>(ay) - mY)) * core.nz +
        (static_cast<int64_t>(az) - mZ);
    return static_cast<int>(static_cast<uint32_t>(a));
}

int AbstractTarget::GetDipoleRelativeLinearAddress(int index, bool bIgnoreMins) const
{
    const DipoleIndexed& d = target.at(static_cast<size_t>(index));
    if (bIgnoreMins) return GetRelativeLinearAddress(d[0], d[1], d[2], 1, 1, 1);
    return GetRelativeLinearAddress(d[0], d[1], d[2], minnJ[0], minnJ[1], minnJ[2]);
}

// x0 takes over the shift, so x0 + p still gives the old coordinate: with minnJ = -4, s is -5, the
// point -4 becomes 1, and -5 + 1 = -4. minnJ is not updated here, so a second call would shift
// again.
void AbstractTarget::ShiftDipolesAndX()
{
    const Vect3<short int> s(static_cast<short int>(minnJ[0] - 1), static_cast<short int>(minnJ[1] - 1),
                             static_cast<short int>(minnJ[2] - 1));
    if (s == Vect3<short int>(0, 0, 0)) return;
    for (DipoleIndexed& d : target) {
        Vect3<short int>& p = d.GetModifiablePoint();
        for (size_t k = 0; k < 3; ++k) p[k] = static_cast<short int>(p[k] - s[k]);
    }
    core.x0.Set(s[0], s[1], s[2]);
}
