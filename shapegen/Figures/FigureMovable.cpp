#include "shapegen/Figures/FigureMovable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "shapegen/Figures/DataFile.h"
#include "shapegen/Keywords.h"

FigureMovable::FigureMovable()
{
    isMovable = true;
    rot.Unity();
    rotInv.Unity();
}

FigureMovable::~FigureMovable() {}

void FigureMovable::Init()
{
    Figure::Init();
    rot.Unity();
    rotInv.Unity();
    shiftA.Clear();
    shiftB.Clear();
}

void FigureMovable::PostInit(const Vect3<double>&, const Vect3<double>&) {}

Vect3<double> FigureMovable::TransformForward(const Vect3<double>& own) const { return rot * (own + shiftA) + shiftB; }

Vect3<double> FigureMovable::TransformBackward(const Vect3<double>& g) const { return rotInv * (g - shiftB) - shiftA; }

bool FigureMovable::Sample(const Vect3<short int>& p, SampleValue& value, SampleScratch& scratch) const
{
    value.material = material;
    value.angleIndex = -1;
    Vect3<double> q = TransformBackward(Vect3<double>(p.data[0], p.data[1], p.data[2]));
    Vect3<double> r;
    if (!SitePoint(q, siteRule, r) || !IsPointInsideWith(r, scratch)) return false;
    // Without a cutting plane nothing is cut.
    return cutSign == SignDoesntMatter || !ToBeCut(q);
}

void FigureMovable::SampleRow(int x, int y, int z0, int z1, std::vector<RowRun>& runs, SampleScratch& scratch) const
{
    OwnRowMap m;
    if (!OwnRow(x, y, m)) {
        Figure::SampleRow(x, y, z0, z1, runs, scratch);
        return;
    }
    // Every point gets the one value Sample gives.
    const SampleValue value{material, -1};
    const bool uncut = cutSign == SignDoesntMatter;
    bool open = false; // the last run ends at the point before
    for (int z = z0; z <= z1; ++z) {
        Vect3<double> q = m.At(z), r;
        if (!SitePoint(q, siteRule, r) || !IsPointInsideWith(r, scratch) || !(uncut || !ToBeCut(q))) {
            open = false;
            continue;
        }
        if (open)
            runs.back().z1 = z;
        else
            runs.push_back(RowRun{z, z, value});
        open = true;
    }
}

void FigureMovable::OwnRowMap::Set(const Matc3<double>& inverse, const Vect3<double>& w, size_t m, double s, double off,
                                   const Vect3<double>& a)
{
    sign = s;
    offset = off;
    for (size_t i = 0; i < 3; ++i) {
        // inverse w is ((r0 w0 + r1 w1) + r2 w2); a sum does not depend on
        // the order of its two terms.
        const double t0 = inverse.data[i][0] * w.data[0], t1 = inverse.data[i][1] * w.data[1],
                     t2 = inverse.data[i][2] * w.data[2];
        column[i] = inverse.data[i][m];
        first[i] = m == 0 ? t1 : m == 1 ? t0 : t0 + t1;
        last[i] = m == 2 ? 0.0 : t2;
        shiftA[i] = a.data[i];
    }
}

bool FigureMovable::OwnRow(int x, int y, OwnRowMap& m) const
{
    const Vect3<double> w = Vect3<double>(x, y, 0) - shiftB;
    m.Set(rotInv, w, 2, 1.0, shiftB[2], shiftA);
    return true;
}

bool FigureMovable::OwnExtent(Vect3<double>&, Vect3<double>&) const { return false; }

LatticeBounds FigureMovable::Bounds() const
{
    Vect3<double> lo, hi;
    if (!OwnExtent(lo, hi)) return LatticeBounds::Unbounded();
    WidenForRule(lo, hi);
    // The cut is asked with the untruncated point: a plane normal to an own
    // axis clips that axis exactly.
    if (!ClipByCut(lo, hi)) return LatticeBounds::Empty();
    Vect3<double> gl, gh;
    for (int corner = 0; corner < 8; ++corner) {
        const Vect3<double> c((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1], (corner & 4) ? hi[2] : lo[2]);
        const Vect3<double> g = TransformForward(c);
        for (size_t k = 0; k < 3; ++k) {
            if (std::isnan(g[k])) return LatticeBounds::Unbounded();
            gl[k] = corner == 0 ? g[k] : std::min(gl[k], g[k]);
            gh[k] = corner == 0 ? g[k] : std::max(gh[k], g[k]);
        }
    }
    // Room for the rounding of the placement's arithmetic.
    for (size_t k = 0; k < 3; ++k) {
        gl[k] -= 1e-6 * (1.0 + std::fabs(gl[k]));
        gh[k] += 1e-6 * (1.0 + std::fabs(gh[k]));
    }
    return LatticeBounds::Around(gl, gh);
}

bool FigureMovable::ClipByCut(Vect3<double>& lo, Vect3<double>& hi) const
{
    if (cutSign == SignDoesntMatter) return true;
    size_t axis = 3;
    for (size_t k = 0; k < 3; ++k) {
        if (cutN[k] == 0.0) continue;
        // A second nonzero component means an oblique plane. The box is left whole, which only
        // costs extra points, since Sample still asks the cut for each of them.
        if (axis != 3) return true; // not normal to an axis
        axis = k;
    }
    if (axis == 3 || !std::isfinite(cutN[axis])) return true;
    // Kept: cutN . q <= d (SignNegative) or cutN . q > d (SignPositive),
    // d = cutN . cutP; here cutN . q = cutN[axis] q[axis].
    const double d = cutN.Scalar(cutP), at = d / cutN[axis];
    if (!std::isfinite(at)) return true;
    // A little slack keeps points lying on the plane from being lost to rounding: for a plane at 3
    // it is 4e-9.
    const double room = 1e-9 * (1 + std::fabs(at));
    // Dividing by a negative component turns the inequality round. With cutN = (0, 0, -1), d = -3
    // and SignPositive, the kept side -z > -3 is z < 3: at is 3 and the upper end is clipped.
    const bool keepBelow = (cutSign == SignNegative) == (cutN[axis] > 0);
    if (keepBelow)
        hi[axis] = std::fmin(hi[axis], at + room);
    else
        lo[axis] = std::fmax(lo[axis], at - room);
    return lo[axis] <= hi[axis];
}

bool FigureMovable::WithoutRotation() const
{
    // The comparison is exact on purpose: even a rounding residue in rotInv would let a second own
    // coordinate drift along a row.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (rotInv.data[i][j] != (i == j ? 1.0 : 0.0)) return false;
    return true;
}

void FigureMovable::RowLine(int x, int y, int z0, Vect3<double>& origin, Vect3<double>& step) const
{
    origin = TransformBackward(Vect3<double>(x, y, z0));
    // The difference of two transformed neighbours cancels the shifts and leaves the constant step
    // of an affine transform. Because TransformBackward is virtual, overrides that add a cycle or
    // a shear are covered too, as long as they stay affine.
    step = TransformBackward(Vect3<double>(x, y, z0 + 1.0)) - origin;
}

void FigureMovable::WidenForRule(Vect3<double>& lo, Vect3<double>& hi) const
{
    // A point truncated toward zero onto an integer point lies within 1 of
    // it; a centre is asked as it is (the snap to whole numbers stays within
    // the rounding room of Bounds and RowSpan).
    if (siteRule == SitesCentre) return;
    lo -= Vect3<double>(1, 1, 1);
    hi += Vect3<double>(1, 1, 1);
}

bool FigureMovable::NarrowRow(double t0, double t1, int& z0, int& z1) const
{
    if (std::isnan(t0) || std::isnan(t1)) return true;
    if (t0 > t1) return false;
    // Under truncation one lattice unit of room covers the rounding of the
    // placement; a centre is asked as it is, so the interval is exact but
    // for that rounding.
    double lo, hi;
    if (siteRule == SitesCentre) {
        const double room = 1e-6 * (1.0 + std::fmax(std::fabs(t0), std::fabs(t1)));
        lo = std::ceil(t0 - room);
        hi = std::floor(t1 + room);
        if (lo > hi) return false;
    } else {
        lo = std::floor(t0) - 1.0;
        hi = std::ceil(t1) + 1.0;
    }
    const double first = z0;
    if (lo + first > z0) z0 = static_cast<int>(std::max(lo + first, -1e9));
    if (hi + first < z1) z1 = static_cast<int>(std::min(hi + first, 1e9));
    return z0 <= z1;
}

bool FigureMovable::RowSpan(int x, int y, int& z0, int& z1) const
{
    Vect3<double> lo, hi;
    if (!OwnExtent(lo, hi)) return true;
    // The extent widened as for Bounds, clipped as for Bounds.
    WidenForRule(lo, hi);
    if (!ClipByCut(lo, hi)) return false;
    Vect3<double> origin, step;
    RowLine(x, y, z0, origin, step);
    // Slab clipping of the line against that box.
    double t0 = -HUGE_VAL, t1 = HUGE_VAL;
    for (size_t k = 0; k < 3; ++k) {
        const double l = lo[k] - 1e-9 * (1.0 + std::fabs(lo[k]));
        const double h = hi[k] + 1e-9 * (1.0 + std::fabs(hi[k]));
        if (std::isnan(l) || std::isnan(h) || std::isnan(origin[k]) || std::isnan(step[k])) return true;
        if (step[k] == 0.0) {
            if (origin[k] < l || origin[k] > h) return false;
            continue;
        }
        double a = (l - origin[k]) / step[k], b = (h - origin[k]) / step[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return NarrowRow(t0, t1, z0, z1);
}

bool FigureMovable::ProcessAlphaParam(const char* token)
{
    std::string name;
    if (!TakeFileName(token, MaxNameLength, "FigureMovable", name)) return false;
    DataFile file(name.c_str(), "FigureMovable::ProcessAlphaParam", "");
    if (!file.IsOpen()) return false;
    char line[MaxNameLength + 1];
    while (file.NextPiece(line, sizeof(line))) {
        double v[3];
        NumberList numbers(line);
        const size_t n = numbers.Reals(v, 3);
        // Numbers go behind those already in param, and line breaks leave no trace: the lines "5
        // 6" and "7" append 5, 6, 7.
        for (size_t i = 0; i < n; ++i) param.push_back(v[i]);
    }
    return true;
}

// Truncation toward zero to a 16-bit integer, keeping its low byte; values
// that no integer holds give 0.
static unsigned char CompositionByte(double v)
{
    // Written as a negated comparison so that NaN also gives 0. The limit lies below 2^63, which
    // keeps the cast to long long defined.
    if (!(std::fabs(v) < 9.0e18)) return 0;
    const long long t = static_cast<long long>(v);
    // 257.9 becomes 257 and then 1; -1 becomes 255.
    return static_cast<unsigned char>(static_cast<unsigned long long>(t) & 0xFFu);
}

const char* FigureMovable::ProcessOperator(const char* text)
{
    const size_t len = std::strcspn(text, "(,)");
    const std::string keyword(text, len);
    const char* args = text[len] != '\0' ? text + len + 1 : text + len;
    const FigureOperatorKind kind = FigureOperatorFind(keyword);
    if (kind == FigureOperatorEnd) {
        Message("FigureMovable::ProcessOperator. Invalid keyword %s.\n", keyword.c_str());
        return nullptr;
    }
    size_t close = NoClosingParenthesis;
    if (kind == FigureOperatorShiftA || kind == FigureOperatorShiftB) {
        Vect3<double> v;
        close = Process3dVector(args, v);
        if (close != NoClosingParenthesis) (kind == FigureOperatorShiftA ? shiftA : shiftB) += v;
    } else if (kind == FigureOperatorRotate) {
        Axis a = AxisEnd;
        double angle = 0.0;
        close = ProcessRotate(args, a, angle);
        if (close != NoClosingParenthesis) {
            const double phi = Pi * angle / 180.0;
            rot.LeftInPlace(Matc3<double>(a, phi));
            rotInv.RightInPlace(Matc3<double>(a, -phi));
        }
    } else if (kind == FigureOperatorCompose) {
        Vect3<double> m;
        close = Process3dVector(args, m);
        if (close != NoClosingParenthesis) {
            material.Set(CompositionByte(m[0]), CompositionByte(m[1]), CompositionByte(m[2]));
            if (m[0] != m[1] || m[1] != m[2]) isIsotropic = false;
        }
    } else {
        Vect3<double> n, p;
        close = Process6dVector(args, n, p);
        if (close != NoClosingParenthesis) {
            cutN = n.Ort();
            cutP = p;
            const double d = cutN.Scalar(cutP);
            cutSign = d >= 0 ? SignNegative : SignPositive;
            Message("%lf %lf\n", d, cutN.Scalar(cutP - cutN * 100.0));
        }
    }
    if (close == NoClosingParenthesis) {
        Message("FigureMovable::ProcessOperator. Operator %s has no closing parenthesis.\n", keyword.c_str());
        return nullptr;
    }
    return args + close;
}
