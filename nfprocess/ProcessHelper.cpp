/*
 * Turns a stored near field into relative intensity and Poynting vectors, then writes them as VTK
 * data or as a table along a track. LoadFor runs the needed order: Load reads the field,
 * PrepareNormsAndPointing fills norm2 and s, and DerivedFinite checks them. The derived vectors
 * use the cell index of the field, with one value per cell in norm2 and three in s. An empty norm2
 * marks a field that is not prepared, and both writers refuse it.
 */
#include "nfprocess/ProcessHelper.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "General/ArrayF.h"
#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/OutputFile.h"
#include "vtrwriter/Vtr.h"

namespace {

// Re(a x conj(b)) into out.
void CrossReConj(const Complex* a, const Complex* b, double* out)
{
    // The cross product is formed with conjugated b and only its real part is kept, which is the
    // time average for fields varying as exp(-i w t), apart from a constant factor.
    const Complex c[3] = {b[0].conjg(), b[1].conjg(), b[2].conjg()};
    out[0] = (a[1] * c[2] - a[2] * c[1]).re;
    out[1] = (a[2] * c[0] - a[0] * c[2]).re;
    out[2] = (a[0] * c[1] - a[1] * c[0]).re;
}

double Length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

} // namespace

ProcessHelper::ProcessHelper() : loaded(false), snorm(0) {}

ProcessHelper::~ProcessHelper() {}

bool ProcessHelper::LoadFor(const char* program, const char* name)
{
    if (!Load(name)) {
        Message("Error opening binaryFile in %s::Load\n", program);
        return false;
    }
    std::printf(">%s numeric Version of input file %d\n", program, static_cast<int>(VersionNum()));
    PrepareNormsAndPointing();
    // PrepareNormsAndPointing returns nothing; it signals failed allocation by leaving norm2
    // empty, and a field that was read has at least one cell.
    if (norm2.size() != field.Cells()) return false; // the derived fields could not be allocated
    if (!DerivedFinite()) {
        // Finite values can still overflow in |E|^2 and the Poynting vector.
        Message("ProcessHelper::PrepareNormsAndPointing. The near field of %s gives values that are not finite.\n",
                name != nullptr ? name : "");
        return false;
    }
    return true;
}

bool ProcessHelper::DerivedFinite() const
{
    // A zero snorm is refused too, because every Poynting value has been divided by it.
    if (!loaded || !std::isfinite(snorm) || !(snorm > 0)) return false;
    for (double v : norm2)
        if (!std::isfinite(v)) return false;
    for (double v : s)
        if (!std::isfinite(v)) return false;
    return true;
}

bool ProcessHelper::Load(const char* name)
{
    // The derived values are dropped before reading, so a failed load cannot leave those of an
    // earlier file in use.
    loaded = false;
    snorm = 0;
    norm2.clear();
    s.clear();
    if (!field.Read(name)) return false;
    loaded = true;
    return true;
}

void ProcessHelper::PrepareNormsAndPointing()
{
    if (!loaded) return;
    const NearField& f = field;
    const double k0 = 2 * Pi / f.wave;

    // The incident wave: B0 = k x E0 / k0, so 8 pi |<S>| / c = |Re(E0 x conj B0)|.
    const Complex kc[3] = {Complex(f.k[0], 0), Complex(f.k[1], 0), Complex(f.k[2], 0)};
    const Complex b0[3] = {kc[1] * f.e0[2] - kc[2] * f.e0[1], kc[2] * f.e0[0] - kc[0] * f.e0[2],
                           kc[0] * f.e0[1] - kc[1] * f.e0[0]};
    // With k = (0, 0, k0) and E0 = (1, 0, 0), k x E0 is (0, k0, 0), b0n is (0, 1, 0), s0 is (0, 0,
    // 1) and snorm is 1. In a medium |k| exceeds or falls below k0, and snorm changes by the same
    // ratio.
    const Complex b0n[3] = {b0[0] / k0, b0[1] / k0, b0[2] / k0};
    double s0[3];
    CrossReConj(f.e0, b0n, s0);
    snorm = Length(s0);
    const double e0sq = f.e0[0].modSquared() + f.e0[1].modSquared() + f.e0[2].modSquared();

    const size_t cells = f.Cells();
    try {
        norm2.assign(cells, 0.0);
        s.assign(3 * cells, 0.0);
    } catch (const std::bad_alloc&) {
        // Both vectors are cleared because the first may have been filled before the second
        // failed.
        norm2.clear();
        s.clear();
        Message("ProcessHelper::PrepareNormsAndPointing. Cannot allocate the derived fields of %zu cells (%zu bytes "
                "each).\n",
                cells, 4 * sizeof(double));
        return;
    }
    const int n[3] = {f.nx, f.ny, f.nz};
    // Index distance between neighbours along x, y and z; a 4 x 3 x 2 box gives 1, 4 and 12.
    const size_t stride[3] = {1, static_cast<size_t>(f.nx), static_cast<size_t>(f.nx) * f.ny};
    for (int kk = 0; kk < f.nz; ++kk)
        for (int j = 0; j < f.ny; ++j)
            for (int i = 0; i < f.nx; ++i) {
                const size_t c = f.Cell(i, j, kk);
                const Complex* e = &f.e[3 * c];
                // Relative to the incident wave, so 1 means the incident intensity.
                norm2[c] = (e[0].modSquared() + e[1].modSquared() + e[2].modSquared()) / e0sq;
                // dE[a][b] = dE_a / dx_b by central differences inside the
                // box, one-sided at its faces, zero across a single layer.
                Complex dE[3][3];
                const int at[3] = {i, j, kk};
                for (int b = 0; b < 3; ++b) {
                    if (n[b] < 2) continue;
                    // For five layers, layer 0 uses 0 and 1, layer 2 uses 1 and 3, and layer 4
                    // uses 3 and 4. The divisor h follows as d, 2d and d, so the ends need no
                    // separate formula.
                    const int lo = at[b] > 0 ? at[b] - 1 : at[b];
                    const int hi = at[b] < n[b] - 1 ? at[b] + 1 : at[b];
                    const size_t cLo = c - (at[b] - lo) * stride[b];
                    const size_t cHi = c + (hi - at[b]) * stride[b];
                    const double h = (hi - lo) * f.dphys;
                    for (int a = 0; a < 3; ++a) dE[a][b] = (f.e[3 * cHi + a] - f.e[3 * cLo + a]) / h;
                }
                // Faraday's law for exp(-i w t): B = curl E / (i k0).
                const Complex curl[3] = {dE[2][1] - dE[1][2], dE[0][2] - dE[2][0], dE[1][0] - dE[0][1]};
                // Dividing by i turns a + ib into b - ia, hence the swapped parts and the minus
                // sign.
                const Complex b[3] = {Complex(curl[0].im, -curl[0].re) / k0, Complex(curl[1].im, -curl[1].re) / k0,
                                      Complex(curl[2].im, -curl[2].re) / k0};
                double sc[3];
                CrossReConj(e, b, sc);
                // Scaled so that the undisturbed incident wave has a Poynting vector of length 1.
                for (int a = 0; a < 3; ++a) s[3 * c + a] = sc[a] / snorm;
            }
}

unsigned ProcessHelper::SanityCheck() const
{
    // Counts the occupied cells themselves. The result can differ from nat0, since NearField::Read
    // only requires that nat0 does not exceed the number of cells.
    unsigned count = 0;
    for (unsigned char o : field.occ) count += o != 0 ? 1 : 0;
    return count;
}

double ProcessHelper::Low(int a) const { return field.x0[a] * field.dphys; }

double ProcessHelper::High(int a) const
{
    // The limits are the centres of the first and last cells, not the outer faces, so
    // interpolation has data on both sides. With x0 = 1, four cells and d = 0.5 the range is 0.5
    // to 2.
    const int n[3] = {field.nx, field.ny, field.nz};
    return (field.x0[a] + n[a] - 1) * field.dphys;
}

// Writes one quantity chosen by ivtr: 1 for relative intensity, 2 for the complex field as
// separate real and imaginary vectors, 3 for the Poynting vector. It needs the derived values even
// for option 2.
bool ProcessHelper::PrepareVTKFile(const char* name, int ivtr) const
{
    if (!loaded || norm2.empty()) {
        Message("ProcessHelper::PrepareVTKFile. No prepared near field to write.\n");
        return false;
    }
    if (ivtr < 1 || ivtr > 3) {
        Message("ProcessHelper::PrepareVTKFile. Unknown option ivtr = %d.\n", ivtr);
        return false;
    }
    const NearField& f = field;
    std::vector<double> coord[3];
    const int n[3] = {f.nx, f.ny, f.nz};
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < n[a]; ++i) coord[a].push_back((f.x0[a] + i) * f.dphys);

    // Cells and Array3F share their order (x fastest), so values copy straight.
    const size_t cells = f.Cells();
    // One array for the scalar, three for a vector: 8 or 24 bytes a cell
    // beside the field and its derived values.
    Array3F<double> part[3];
    for (int a = 0; a < (ivtr == 1 ? 1 : 3); ++a)
        if (part[a].Dimension(f.nx, f.ny, f.nz) == nullptr) {
            Message("ProcessHelper::PrepareVTKFile. Out of memory.\n");
            return false;
        }

    Vtr w;
    w.OpenFile(name != nullptr ? name : "", -1, -1, -1);
    w.WriteMesh3d(coord[0].data(), coord[1].data(), coord[2].data(), f.nx, f.ny, f.nz);
    if (ivtr == 1) {
        for (size_t c = 0; c < cells; ++c) part[0].GetData()[c] = norm2[c];
        w.WriteScalar3d("E2", part[0]);
    } else if (ivtr == 2) {
        // The two passes reuse the same three arrays, so the real part must be written before the
        // imaginary part overwrites it.
        for (int imag = 0; imag < 2; ++imag) {
            for (size_t c = 0; c < cells; ++c)
                for (int a = 0; a < 3; ++a) part[a].GetData()[c] = imag ? f.e[3 * c + a].im : f.e[3 * c + a].re;
            w.WriteVector3d(imag ? "E_im" : "E_re", part[0], part[1], part[2], f.nx, f.ny, f.nz);
        }
    } else {
        for (size_t c = 0; c < cells; ++c)
            for (int a = 0; a < 3; ++a) part[a].GetData()[c] = s[3 * c + a];
        w.WriteVector3d("S", part[0], part[1], part[2], f.nx, f.ny, f.nz);
    }
    w.CloseFile();
    const bool fileWhole = w.IsLastFileWhole();
    w.CollectFile();
    // True only if both the data file and the collection are whole.
    return fileWhole && w.IsCollectionWhole();
}

bool ProcessHelper::IsLiniaOk(const Linia& track) const
{
    if (!loaded || track.GetNab() < 1 || track.GetNab() > Linia::MaxPoints) return false;
    // Allows for rounding at the boundary. With x0 = 3 and d = 0.1, Low is 0.30000000000000004,
    // and a track starting at 0.3 would otherwise be refused.
    const double tol = 1e-9 * field.dphys;
    for (int end = 0; end < 2; ++end)
        for (int a = 0; a < 3; ++a) {
            const double v = track.GetData(3 * end + a);
            // Checking the two ends is enough, since a straight segment between two points of a
            // box stays inside it. The negated test also refuses NaN.
            if (!(v >= Low(a) - tol && v <= High(a) + tol)) return false;
        }
    return true;
}

// Trilinear interpolation of E and the Poynting vector from the eight surrounding cell centres.
// Points outside the volume are clamped to its boundary.
void ProcessHelper::Interpolate(const double* r, Complex* eOut, double* sOut) const
{
    const NearField& f = field;
    const int n[3] = {f.nx, f.ny, f.nz};
    int lo[3], hi[3];
    double w[3];
    for (int a = 0; a < 3; ++a) {
        // Position in cells from the first centre. With d = 0.5, x0 = 1 and r = 1.25, u is 1.5, so
        // lo is 1, hi is 2 and the weight of hi is 0.5.
        double u = r[a] / f.dphys - f.x0[a];
        // A point that is not a number (a track through a volume whose
        // coordinates overflow) takes the first cell, as one below it would.
        if (!(u >= 0)) u = 0;
        if (u > n[a] - 1) u = n[a] - 1;
        lo[a] = static_cast<int>(std::floor(u));
        if (lo[a] > n[a] - 1) lo[a] = n[a] - 1;
        // On the last layer hi stays equal to lo, which keeps the index inside the box; w is then
        // 0.
        hi[a] = lo[a] < n[a] - 1 ? lo[a] + 1 : lo[a];
        w[a] = u - lo[a];
    }
    for (int a = 0; a < 3; ++a) {
        eOut[a] = Complex();
        sOut[a] = 0;
    }
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner choose the upper neighbour in x, y and z: corner 5 takes hi,
        // lo, hi. The eight weights add up to 1, apart from rounding.
        const int ci = corner & 1 ? hi[0] : lo[0];
        const int cj = corner & 2 ? hi[1] : lo[1];
        const int ck = corner & 4 ? hi[2] : lo[2];
        const double weight =
            (corner & 1 ? w[0] : 1 - w[0]) * (corner & 2 ? w[1] : 1 - w[1]) * (corner & 4 ? w[2] : 1 - w[2]);
        if (weight == 0) continue;
        const size_t c = f.Cell(ci, cj, ck);
        for (int a = 0; a < 3; ++a) {
            eOut[a] += f.e[3 * c + a] * weight;
            sOut[a] += s[3 * c + a] * weight;
        }
    }
}

bool ProcessHelper::WriteLiniaData(const char* name, const Linia& track) const
{
    const char* shown = name != nullptr ? name : "";
    if (!loaded || norm2.empty() || !IsLiniaOk(track)) {
        Message("ProcessHelper::WriteLiniaData. No prepared near field or no usable track for %s.\n", shown);
        return false;
    }
    OutputFile out;
    if (name == nullptr || !out.Open(name)) {
        Message("ProcessHelper::WriteLiniaData. Cannot create file %s: %s.\n", shown,
                name == nullptr ? std::strerror(ENOENT) : out.Reason().c_str());
        return false;
    }
    const NearField& f = field;
    const double e0sq = f.e0[0].modSquared() + f.e0[1].modSquared() + f.e0[2].modSquared();
    out.Printf("# near field along the track from (%g, %g, %g) to (%g, %g, %g), %d points\n", track.GetData(0),
               track.GetData(1), track.GetData(2), track.GetData(3), track.GetData(4), track.GetData(5),
               track.GetNab());
    static const char* const columns[] = {"x",      "y",      "z",      "E2", "Re(Ex)", "Im(Ex)", "Re(Ey)",
                                          "Im(Ey)", "Re(Ez)", "Im(Ez)", "Sx", "Sy",     "Sz"};
    out.Put('#');
    // The '#' and a 12-wide first title fill the 13 characters of the first number column, which
    // keeps titles and values aligned.
    for (size_t c = 0; c < sizeof columns / sizeof columns[0]; ++c) out.Printf(c == 0 ? "%12s" : " %12s", columns[c]);
    out.Put('\n');
    const int nab = track.GetNab();
    for (int p = 0; p < nab; ++p) {
        // Both ends are included: five points give t = 0, 0.25, 0.5, 0.75 and 1. A single point
        // sits at the first end, which avoids dividing by zero.
        const double t = nab > 1 ? static_cast<double>(p) / (nab - 1) : 0.0;
        double r[3], sv[3];
        Complex e[3];
        track.ParametricPoint(t, r);
        Interpolate(r, e, sv);
        // Computed from the interpolated field, not by interpolating norm2. Midway between cells
        // with opposite fields E is 0 and so is this value, though norm2 is positive in both
        // cells.
        const double e2 = (e[0].modSquared() + e[1].modSquared() + e[2].modSquared()) / e0sq;
        // "%13.5e" then twelve " %12.5e"
        const double row[13] = {r[0],    r[1],    r[2],    e2,    e[0].re, e[0].im, e[1].re,
                                e[1].im, e[2].re, e[2].im, sv[0], sv[1],   sv[2]};
        out.PutExponent(row[0], 13, 5);
        for (int c = 1; c < 13; ++c) {
            out.Put(' ');
            out.PutExponent(row[c], 12, 5);
        }
        out.Put('\n');
        // A failed write ends the loop early instead of formatting up to a million further rows;
        // the result is then decided by Close.
        if (!out.Spill()) break;
    }
    if (!out.Close()) {
        Message("ProcessHelper::WriteLiniaData. Cannot write file %s: %s.\n", shown, out.Reason().c_str());
        return false;
    }
    return true;
}

void ProcessHelper::OutMinMax() const
{
    Message("ProcessHelper::OutMinMax. Computational volume (phys. units): x from %g to %g, y from %g to %g, "
            "z from %g to %g.\n",
            Low(0), High(0), Low(1), High(1), Low(2), High(2));
}
