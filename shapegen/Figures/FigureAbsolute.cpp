/*
 * Builds a set of lattice points once and then answers point queries by lookup. PostInit fixes the
 * paint box, opens a dense canvas, lets BuildMe paint balls and moves the painted cells into
 * myDipoles, from which the box of the points is taken. Default balls wait in pendingBalls and are
 * drawn together as runs along z; balls with limits and an ink of their own are tested point by
 * point, after the waiting ones are drawn, so that painting order holds. Without a canvas each
 * ball goes straight into the set.
 */
#include "shapegen/Figures/FigureAbsolute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "shapegen/Keywords.h"

FigureAbsolute::FigureAbsolute() : box(LatticeBounds::Empty()), ownBox(LatticeBounds::Empty()), painting(false)
{
    for (size_t i = 0; i < 3; ++i) {
        paintLo[i] = -32768;
        paintHi[i] = 32767;
    }
}

FigureAbsolute::~FigureAbsolute() {}

void FigureAbsolute::Init() { Figure::Init(); }

static int LatticeCoordinate(double v) { return SaturatedLattice(v); }

void FigureAbsolute::PostInit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    // The scan asks for points from trunc(minn) to maxx only.
    for (size_t i = 0; i < 3; ++i) {
        // Clamping to the 16-bit range lets painted coordinates be cast to short int unchanged.
        // Limits 0.5 and 3.2 on an axis give -1 to 5.
        paintLo[i] = std::max(-32768, LatticeCoordinate(std::floor(minn[i])) - 1);
        paintHi[i] = std::min(32767, LatticeCoordinate(std::ceil(maxx[i])) + 1);
    }
    // The canvas is sized from the paint box, so the box comes first. FlushCanvas must run before
    // DipolesBox, which reads only myDipoles.
    painting = StartCanvas();
    PrepareBounds();
    BuildMe(minn, maxx);
    if (painting) FlushCanvas();
    box = DipolesBox();
    ownBox = OwnBounds();
}

void FigureAbsolute::PostInitBounds()
{
    PrepareBounds();
    ownBox = OwnBounds();
    // No points are built here; left at its empty start, box would make ScanBounds empty too.
    box = ownBox;
}

LatticeBounds FigureAbsolute::DipolesBox() const
{
    LatticeBounds b = LatticeBounds::Empty();
    for (const DipoleIndexed& d : myDipoles) {
        const Vect3<int> p(d.data[0], d.data[1], d.data[2]);
        if (b.IsEmpty()) b = LatticeBounds::Box(p, p);
        b.lo.Min(p);
        b.hi.Max(p);
    }
    return b;
}

LatticeBounds FigureAbsolute::Bounds() const { return ownBox; }

LatticeBounds FigureAbsolute::ScanBounds() const { return ownBox.Intersect(box); }

LatticeBounds FigureAbsolute::OwnBounds() const { return LatticeBounds::Unbounded(); }

LatticeBounds FigureAbsolute::BallsBox(const Vect3<double>& lo, const Vect3<double>& hi, double radius)
{
    if (!(radius >= 0)) return LatticeBounds::Empty();
    Vect3<double> l, h;
    for (size_t k = 0; k < 3; ++k) {
        if (!std::isfinite(lo[k]) || !std::isfinite(hi[k]) || !std::isfinite(radius)) return LatticeBounds::Unbounded();
        // A painted point is within radius of its centre along every axis;
        // the room covers the rounding of the distance test.
        const double room = 1e-9 * (1 + radius + std::fabs(lo[k]) + std::fabs(hi[k]));
        l[k] = lo[k] - radius - room;
        h[k] = hi[k] + radius + room;
    }
    return LatticeBounds::Around(l, h);
}

void FigureAbsolute::CollectMaterials(std::set<unsigned int>& used) const
{
    if (myDipoles.empty()) return Figure::CollectMaterials(used);
    for (const DipoleIndexed& d : myDipoles)
        for (unsigned int m : {d.mx, d.my, d.mz}) used.insert(m);
}

// Largest canvas, in cells (the limits of the batch program need 2.3 million).
static const size_t MaxCanvasCells = size_t(1) << 24;

bool FigureAbsolute::StartCanvas()
{
    size_t cells = 1;
    for (size_t i = 0; i < 3; ++i) {
        if (paintHi[i] < paintLo[i]) return false;
        // Checking after each factor keeps the product from overflowing: it is at most 2^24 before
        // a factor of at most 65536. A box of 256 cells a side is exactly the limit and still gets
        // a canvas.
        cells *= static_cast<size_t>(paintHi[i] - paintLo[i] + 1);
        if (cells > MaxCanvasCells) return false;
    }
    canvas.assign(cells, -1);
    inks.clear();
    return true;
}

// The waiting balls share one ink, so only the union of their cells matters and their order among
// themselves has no effect: each ball marks its run in every row it meets, and one sweep at the
// end writes the cells.
void FigureAbsolute::PaintPendingBalls()
{
    if (pendingBalls.empty()) return;
    const Vect3<unsigned char> mat(1, 1, 1);
    int ink = -1;
    for (size_t k = inks.size(); k-- > 0 && ink < 0;)
        if (inks[k].first == mat && inks[k].second == -1) ink = static_cast<int>(k);
    if (ink < 0) {
        inks.emplace_back(mat, static_cast<short int>(-1));
        ink = static_cast<int>(inks.size() - 1);
    }
    const int zmin = paintLo[2], zmax = paintHi[2];
    const size_t ny = static_cast<size_t>(paintHi[1] - paintLo[1] + 1), nz = static_cast<size_t>(zmax - zmin + 1);
    // Per row, +1 where a ball's run of cells starts and -1 after it ends.
    const size_t rows = static_cast<size_t>(paintHi[0] - paintLo[0] + 1) * ny;
    // One slot more than the cells of a row, so that a run ending at the last cell has a place for
    // its -1. With nz = 5, a run over cells 1 to 3 adds 1 at slot 1 and takes 1 at slot 4, and the
    // running sum reads 0 1 1 1 0.
    std::vector<int> runs(rows * (nz + 1), 0);
    // Rows a single ball covered whole need no further ball.
    std::vector<char> full(rows, 0);
    size_t fullRows = 0;
    for (const auto& ball : pendingBalls) {
        if (fullRows == rows) break;
        const Vect3<double>& center = ball.first;
        const double radius = ball.second;
        const double t = radius + 0.5, r2 = radius * radius;
        int lo[2], hi[2];
        for (size_t i = 0; i < 2; ++i) {
            lo[i] = std::max(LatticeCoordinate(center[i] - t), paintLo[i]);
            hi[i] = std::min(LatticeCoordinate(center[i] + t), paintHi[i]);
        }
        const double cz = center[2];
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y) {
                const size_t row = static_cast<size_t>(x - paintLo[0]) * ny + static_cast<size_t>(y - paintLo[1]);
                if (full[row]) continue;
                // The point test of Paint, exactly: its sum grows with the
                // distance along z, so the cells it holds are one run.
                const double dx = x - center[0], dy = y - center[1];
                const double dxy = dx * dx + dy * dy;
                auto holds = [&](int z) {
                    const double dz = z - cz;
                    // Written as a negation so that a not-a-number sum counts as held, as it does
                    // in Paint.
                    return !(dxy + dz * dz > r2);
                };
                // The cell of the row nearest the centre holds it if any does.
                int zc;
                // A centre outside the box takes the nearer end cell and one that is not a number
                // takes zmin, which leaves only values strictly inside the box for the cast to
                // int.
                if (!(cz > zmin))
                    zc = zmin;
                else if (!(cz < zmax))
                    zc = zmax;
                else {
                    const int f = static_cast<int>(std::floor(cz));
                    zc = (cz - f <= f + 1 - cz || f + 1 > zmax) ? f : f + 1;
                }
                // Besides skipping rows the ball misses, this makes zc a held cell, which is what
                // stops the two correcting loops that walk back toward it.
                if (!holds(zc)) continue;
                const double rem = r2 - dxy;
                // Half the length of the run: with radius 3 and dxy 4, s is about 2.236, so a
                // centre at z = 0 gives cells -2 to 2. A not-a-number remainder becomes infinite
                // and reaches for the ends of the box.
                const double s = rem >= 0 ? std::sqrt(rem) : (rem == rem ? 0.0 : HUGE_VAL);
                auto clamp = [&](double v) { return v <= zc ? zc : (v >= zmax ? zmax : static_cast<int>(v)); };
                int b = clamp(std::floor(cz + s));
                // The square root may round to the wrong side of a cell, so the estimate is
                // stepped until the point test itself changes.
                if (holds(b))
                    while (b < zmax && holds(b + 1)) ++b;
                else
                    while (!holds(b)) --b;
                const double aEstimate = std::ceil(cz - s);
                int a = aEstimate >= zc ? zc : (aEstimate <= zmin ? zmin : static_cast<int>(aEstimate));
                if (holds(a))
                    while (a > zmin && holds(a - 1)) --a;
                else
                    while (!holds(a)) ++a;
                // A row covered from end to end is filled later in one go, so it needs no marks;
                // counting such rows lets the ball loop stop once the whole box is covered.
                if (a == zmin && b == zmax) {
                    full[row] = 1;
                    ++fullRows;
                    continue;
                }
                ++runs[row * (nz + 1) + static_cast<size_t>(a - zmin)];
                --runs[row * (nz + 1) + static_cast<size_t>(b - zmin) + 1];
            }
    }
    pendingBalls.clear();
    for (size_t row = 0; row < rows; ++row) {
        if (full[row]) {
            std::fill(canvas.begin() + static_cast<std::ptrdiff_t>(row * nz),
                      canvas.begin() + static_cast<std::ptrdiff_t>((row + 1) * nz), ink);
            continue;
        }
        int depth = 0;
        for (size_t z = 0; z < nz; ++z) {
            // depth is the number of marked runs over the cell: runs 0 to 3 and 2 to 5 give 1 1 2
            // 2 1 1. Cells at depth 0 keep whatever earlier ink they had.
            depth += runs[row * (nz + 1) + z];
            if (depth > 0) canvas[row * nz + z] = ink;
        }
    }
}

void FigureAbsolute::FlushCanvas()
{
    PaintPendingBalls();
    painting = false;
    const int ny = paintHi[1] - paintLo[1] + 1, nz = paintHi[2] - paintLo[2] + 1;
    // c counts cells in the same x, y, z nesting that Paint uses for its index, so the loops must
    // keep this order.
    size_t c = 0;
    auto hint = myDipoles.end();
    for (int x = paintLo[0]; x <= paintHi[0]; ++x)
        for (int y = paintLo[1]; y < paintLo[1] + ny; ++y)
            for (int z = paintLo[2]; z < paintLo[2] + nz; ++z, ++c) {
                if (canvas[c] < 0) continue;
                const auto& ink = inks[static_cast<size_t>(canvas[c])];
                const DipoleIndexed d(
                    Vect3<short int>(static_cast<short int>(x), static_cast<short int>(y), static_cast<short int>(z)),
                    ink.second, ink.first);
                myDipoles.erase(d);
                hint = myDipoles.insert(hint, d);
                ++hint;
            }
    // Swapping with a temporary releases the memory, which clear would normally keep for the life
    // of the figure.
    std::vector<int>().swap(canvas);
    inks.clear();
}

bool FigureAbsolute::IsPointInside(const Vect3<double>& point) const
{
    // Its points are lattice sites: a point off the lattice is none of them.
    for (size_t k = 0; k < 3; ++k)
        if (!(point.data[k] >= -32768 && point.data[k] <= 32767) || point.data[k] != std::trunc(point.data[k]))
            return false;
    // The check above lets through only whole values in the 16-bit range, so the casts lose
    // nothing; 3.5 or a not-a-number value has already returned false.
    const Vect3<short int> p(static_cast<short int>(point.data[0]), static_cast<short int>(point.data[1]),
                             static_cast<short int>(point.data[2]));
    return myDipoles.find(DipoleIndexed(p)) != myDipoles.end();
}

bool FigureAbsolute::Sample(const Vect3<short int>& p, SampleValue& value, SampleScratch&) const
{
    const auto it = myDipoles.find(DipoleIndexed(p));
    if (it == myDipoles.end()) {
        value.material = material;
        value.angleIndex = -1;
        return false;
    }
    value.material = it->GetMaterial();
    value.angleIndex = isAggregate ? it->GetIndex() : -1;
    return true;
}

const char* FigureAbsolute::ProcessOperator(const char* text)
{
    const std::string keyword(text, std::strcspn(text, "(,)"));
    const FigureOperatorKind kind = FigureOperatorFind(keyword);
    const bool known = kind != FigureOperatorEnd && !FigureOperatorInfo(kind).absolute;
    Message("%s\n", text);
    if (known)
        Message("FigureAbsolute::ProcessOperator. Syntax error. ShiftA, ShiftB, Rotate, Cut and Compose "
                "cannot be applied to Absolute targets.\n");
    else
        Message("FigureAbsolute::ProcessOperator. Invalid keyword %s.\n", keyword.c_str());
    return nullptr;
}

bool FigureAbsolute::IsPointInsideLimits(const Vect3<double>& point, const Vect3<double>& minn,
                                         const Vect3<double>& maxx)
{
    for (size_t i = 0; i < 3; ++i)
        if (!(minn[i] < point[i] && point[i] < maxx[i])) return false;
    return true;
}

// Tests the lattice points of the clipped cube around the ball. A point at exactly the radius is
// in, so radius 1 about a site covers that site and its six neighbours, unless accept refuses some
// of them.
template <class Accept>
void FigureAbsolute::Paint(const Vect3<double>& center, double radius, const Vect3<unsigned char>& mat,
                           short int angleIndex, Accept accept)
{
    if (!(radius >= 0)) return; // a negative or not-a-number radius paints nothing
    const double t = radius + 0.5;
    int lo[3], hi[3];
    for (size_t i = 0; i < 3; ++i) {
        lo[i] = std::max(LatticeCoordinate(center[i] - t), paintLo[i]);
        hi[i] = std::min(LatticeCoordinate(center[i] + t), paintHi[i]);
    }
    const double r2 = radius * radius;
    int ink = -1;
    if (painting) {
        PaintPendingBalls(); // they were painted before this ball
        for (size_t k = inks.size(); k-- > 0;)
            if (inks[k].first == mat && inks[k].second == angleIndex) {
                ink = static_cast<int>(k);
                break;
            }
        if (ink < 0) {
            inks.emplace_back(mat, angleIndex);
            ink = static_cast<int>(inks.size() - 1);
        }
    }
    const size_t ny = static_cast<size_t>(paintHi[1] - paintLo[1] + 1),
                 nz = static_cast<size_t>(paintHi[2] - paintLo[2] + 1);
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) {
                const Vect3<double> p(x, y, z);
                // PaintPendingBalls repeats this distance test, so the two must change together.
                if ((p - center).ModSquared() > r2 || !accept(p)) continue;
                if (painting) {
                    canvas[(static_cast<size_t>(x - paintLo[0]) * ny + static_cast<size_t>(y - paintLo[1])) * nz +
                           static_cast<size_t>(z - paintLo[2])] = ink;
                    continue;
                }
                const Vect3<short int> q(static_cast<short int>(x), static_cast<short int>(y),
                                         static_cast<short int>(z));
                const DipoleIndexed d(q, angleIndex, mat);
                // insert leaves an equal element in place, so the old dipole has to go first for
                // the new ink to win.
                myDipoles.erase(d);
                myDipoles.insert(d);
            }
}

void FigureAbsolute::Circulate(const Vect3<double>& center, double radius)
{
    if (painting) {
        // PaintPendingBalls squares the radius without a check of its own: -0.25 would become
        // 0.0625 and could still paint a site at the centre.
        if (radius >= 0) pendingBalls.emplace_back(center, radius);
        return;
    }
    Paint(center, radius, Vect3<unsigned char>(1, 1, 1), -1, [](const Vect3<double>&) { return true; });
}

void FigureAbsolute::Circulate(const Vect3<double>& center, double radius, const Vect3<double>& minn,
                               const Vect3<double>& maxx, const Vect3<unsigned char>& mat, short int angleIndex)
{
    Paint(center, radius, mat, angleIndex, [&](const Vect3<double>& p) { return IsPointInsideLimits(p, minn, maxx); });
}
