// The clone pass: the copies clone statements add to the scanned dipoles,
// and the box they reach.
#include <algorithm>
#include <cmath>
#include <utility>

#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"

namespace {

// Whether v points forward in dipole order (its first non-zero component is
// positive).
bool IsPositive(const Vect3<int>& v)
{
    for (size_t k = 0; k < 3; ++k)
        if (v.data[k] != 0) return v.data[k] > 0;
    return false;
}

} // namespace

LatticeBounds ConstructTarget::Bounds() const
{
    if (currentConstructor == nullptr || status != ConstructorNoError) return LatticeBounds::Empty();
    LatticeBounds b = currentConstructor->Bounds();
    if (!b.bounded || b.IsEmpty()) return b;
    // Each cloning copies what is there before it (the scan and the copies
    // of earlier clonings) n times along its vector.
    const Constructor& c = *currentConstructor;
    for (size_t i = 0; i < c.GetClonings(); ++i) {
        const unsigned int n = c.GetCloneAmount(i);
        const Vect3<short int> v = c.GetCloneVector(i);
        for (size_t k = 0; k < 3; ++k) {
            const double reach = static_cast<double>(n) * v[k];
            b.lo[k] = LatticeBounds::Clamp(b.lo[k] + std::min(0.0, reach));
            b.hi[k] = LatticeBounds::Clamp(b.hi[k] + std::max(0.0, reach));
        }
    }
    return b;
}

bool ConstructTarget::CloneGroup(size_t i, Vect3<int>& v, int& last, bool& forward) const
{
    const Constructor& c = *currentConstructor;
    const unsigned int amount = c.GetCloneAmount(i);
    if (amount == 0) return false;
    const Vect3<short int> sv = c.GetCloneVector(i);
    v.Set(sv.data[0], sv.data[1], sv.data[2]);
    if (v == Vect3<int>(0, 0, 0)) return false; // adds no point
    // Copies of a dipole leave the limits for good after this many steps.
    double steps = static_cast<double>(amount);
    for (size_t k = 0; k < 3; ++k)
        if (v.data[k] != 0)
            steps = std::min(steps, std::floor((maxxLimits.data[k] - minnLimits.data[k]) / std::abs(v.data[k])) + 1);
    last = static_cast<int>(steps);
    forward = !IsPositive(v);
    return true;
}

void ConstructTarget::MergeCopies(const DipoleIndexed* begin, const DipoleIndexed* end, const Vect3<int>& shift,
                                  std::vector<DipoleIndexed>& found, std::vector<DipoleIndexed>& next,
                                  Vect3<short int>& lo, Vect3<short int>& hi)
{
    next.clear();
    next.reserve(found.size() + static_cast<size_t>(end - begin));
    size_t a = 0;
    for (const DipoleIndexed* p = begin; p != end; ++p) {
        const DipoleIndexed& d = *p;
        const Vect3<int> q(d.data[0] + shift.data[0], d.data[1] + shift.data[1], d.data[2] + shift.data[2]);
        if (!IsPointInsideLimits(Vect3<double>(q.data[0], q.data[1], q.data[2]))) continue;
        const Vect3<short int> qs(static_cast<short int>(q.data[0]), static_cast<short int>(q.data[1]),
                                  static_cast<short int>(q.data[2]));
        lo.Min(qs);
        hi.Max(qs);
        while (a < found.size() && found[a].GetPoint() < qs) next.push_back(found[a++]);
        if (a < found.size() && found[a].GetPoint() == qs) continue;
        next.emplace_back(qs, static_cast<short int>(-1), d.GetMaterial());
    }
    while (a < found.size()) next.push_back(found[a++]);
    found.swap(next);
}

// Largest box, in cells, that cloning works on densely (the batch limits
// need 2.1 million).
static const double MaxCloneCanvasCells = 16777216.0;

void ConstructTarget::AddClones(std::vector<DipoleIndexed>& found)
{
    const Constructor& c = *currentConstructor;
    // Without clonings there is nothing to do: no pass over the dipoles.
    if (c.GetClonings() == 0) return;
    // The lattice points strictly inside the limits, where copies may land.
    int lo[3], hi[3];
    for (size_t k = 0; k < 3; ++k) {
        lo[k] = static_cast<int>(std::max(-32768.0, std::floor(minnLimits.data[k]) + 1));
        hi[k] = static_cast<int>(std::min(32767.0, std::ceil(maxxLimits.data[k]) - 1));
    }
    std::vector<int> canvas;
    std::vector<DipoleIndexed> next;
    for (size_t i = 0; i < c.GetClonings(); ++i) {
        Vect3<int> v;
        int last = 0;
        bool forward = true;
        if (!CloneGroup(i, v, last, forward)) continue;
        if (found.empty()) continue; // nothing to copy
        // The canvas need only hold the dipoles and where their copies can
        // land: their box swept by the group's reach, within the limits. So
        // a small body costs its own box, not the limits'; dipoles on the
        // limits themselves (a body that fills them) are on it too, though
        // no copy lands beside them.
        int blo[3], bhi[3];
        double cells = 1;
        for (size_t k = 0; k < 3; ++k) {
            int dlo = found.front().data[k], dhi = dlo;
            for (const DipoleIndexed& d : found) {
                dlo = std::min(dlo, static_cast<int>(d.data[k]));
                dhi = std::max(dhi, static_cast<int>(d.data[k]));
            }
            const long reach = static_cast<long>(v.data[k]) * last;
            const long slo = std::max<long>(lo[k], reach < 0 ? dlo + reach : dlo);
            const long shi = std::min<long>(hi[k], reach > 0 ? dhi + reach : dhi);
            blo[k] = static_cast<int>(std::min<long>(dlo, slo));
            bhi[k] = static_cast<int>(std::max<long>(dhi, shi));
            cells *= std::max(0, bhi[k] - blo[k] + 1);
        }
        if (cells <= MaxCloneCanvasCells)
            CloneOnCanvas(found, v, last, blo, bhi, lo, hi, canvas);
        else
            CloneByMerging(found, v, last, next);
    }
}

// Where copies meet, the one made from the dipole earlier in dipole order
// wins, and dipoles already present win over all copies.
void ConstructTarget::CloneByMerging(std::vector<DipoleIndexed>& found, const Vect3<int>& v, int last,
                                     std::vector<DipoleIndexed>& next)
{
    // Each step's copies are merged in turn, the winning steps first.
    const std::vector<DipoleIndexed> source(found);
    const bool forward = !IsPositive(v);
    for (int s = 0; s < last; ++s) {
        const int j = forward ? s + 1 : last - s;
        MergeCopies(source.data(), source.data() + source.size(),
                    Vect3<int>(v.data[0] * j, v.data[1] * j, v.data[2] * j), found, next, minnJ, maxxJ);
    }
}

// The same points as CloneByMerging at a cost of the box, not of the copies
// made: every lattice line along v through the box is walked once, keeping
// the dipoles of the last `last` steps behind; a free cell takes the copy of
// the winner among them (the earliest in dipole order: the furthest back
// when v points forward in dipole order, else the nearest).
void ConstructTarget::CloneOnCanvas(std::vector<DipoleIndexed>& found, const Vect3<int>& v, int last, const int* lo,
                                    const int* hi, const int* landLo, const int* landHi, std::vector<int>& canvas)
{
    const long n[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
    auto cell = [&](const int* q) {
        return static_cast<size_t>(((q[0] - lo[0]) * n[1] + (q[1] - lo[1])) * n[2] + (q[2] - lo[2]));
    };
    auto inBox = [&](const int* q) {
        for (size_t k = 0; k < 3; ++k)
            if (q[k] < lo[k] || q[k] > hi[k]) return false;
        return true;
    };
    // Copies land strictly inside the limits only.
    auto mayLand = [&](const int* q) {
        for (size_t k = 0; k < 3; ++k)
            if (q[k] < landLo[k] || q[k] > landHi[k]) return false;
        return true;
    };
    // -1 empty; i >= 0 dipole i of found; -2 - i a copy of dipole i.
    canvas.assign(static_cast<size_t>(n[0] * n[1] * n[2]), -1);
    for (size_t i = 0; i < found.size(); ++i) {
        const int q[3] = {found[i].data[0], found[i].data[1], found[i].data[2]};
        canvas[cell(q)] = static_cast<int>(i);
    }
    const bool furthest = IsPositive(v);
    std::vector<std::pair<int, int>> window; // (step, dipole), in step order
    int q[3];
    for (q[0] = lo[0]; q[0] <= hi[0]; ++q[0])
        for (q[1] = lo[1]; q[1] <= hi[1]; ++q[1])
            for (q[2] = lo[2]; q[2] <= hi[2]; ++q[2]) {
                const int back[3] = {q[0] - v.data[0], q[1] - v.data[1], q[2] - v.data[2]};
                if (inBox(back)) continue; // not the first cell of its line
                window.clear();
                size_t head = 0;
                int p[3] = {q[0], q[1], q[2]};
                for (int t = 0; inBox(p); ++t, p[0] += v.data[0], p[1] += v.data[1], p[2] += v.data[2]) {
                    while (head < window.size() && window[head].first < t - last) ++head;
                    int& at = canvas[cell(p)];
                    if (at >= 0) {
                        window.emplace_back(t, at);
                    } else if (head < window.size() && mayLand(p)) {
                        at = -2 - (furthest ? window[head].second : window.back().second);
                    }
                }
            }
    std::vector<DipoleIndexed> out;
    out.reserve(found.size());
    size_t c = 0;
    for (q[0] = lo[0]; q[0] <= hi[0]; ++q[0])
        for (q[1] = lo[1]; q[1] <= hi[1]; ++q[1])
            for (q[2] = lo[2]; q[2] <= hi[2]; ++q[2], ++c) {
                const int at = canvas[c];
                if (at == -1) continue;
                if (at >= 0) {
                    out.push_back(found[static_cast<size_t>(at)]);
                    continue;
                }
                const Vect3<short int> qs(static_cast<short int>(q[0]), static_cast<short int>(q[1]),
                                          static_cast<short int>(q[2]));
                minnJ.Min(qs);
                maxxJ.Max(qs);
                out.emplace_back(qs, static_cast<short int>(-1), found[static_cast<size_t>(-2 - at)].GetMaterial());
            }
    found.swap(out);
}
