#include "shapegen/Targets/Polyhedron.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Messages.h"
#include "General/Tokenizer.h"
#include "shapegen/Figures/DataFile.h"

REGISTER_FIGURE(Polyhedron)

Polyhedron::Polyhedron() : hasExtent(false) {}

Polyhedron::~Polyhedron() {}

bool Polyhedron::ProcessAlphaParam(const char* token)
{
    return TakeFileName(token, MaxNameLength, "Polyhedron", fileName);
}

void Polyhedron::PostInit(const Vect3<double>&, const Vect3<double>&)
{
    VerticesAndNormals();
    std::vector<Vect3<double>> normal, point;
    hasExtent = FacePlanes(normal, point) && HalfSpaceExtent(normal, point, extentLo, extentHi);
    BuildTree();
}

void Polyhedron::BuildTree()
{
    tree.Clear();
    // A few faces are asked faster one by one.
    if (faces.size() <= TreeFaces || vert3d.empty()) return;
    std::vector<PolyhedronTree::Plane> planes;
    for (size_t i = 0; i < faces.size() && i < norm3d.size(); ++i) {
        const int k = faces[i][0];
        if (k < 0 || static_cast<size_t>(k) >= vert3d.size()) continue;
        planes.push_back(PolyhedronTree::Plane{vert3d[static_cast<size_t>(k)], norm3d[i]});
    }
    // The box of the corners, twice as wide and a point more: the points a
    // scan asks near the body.
    Vect3<double> lo = vert3d[0], hi = vert3d[0];
    for (const Vect3<double>& v : vert3d)
        for (size_t k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    for (size_t k = 0; k < 3; ++k) {
        const double mid = (lo[k] + hi[k]) / 2, half = (hi[k] - lo[k]) + 2;
        lo[k] = mid - half;
        hi[k] = mid + half;
    }
    tree.Build(planes, lo, hi);
}

bool Polyhedron::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    if (!hasExtent) return false;
    lo = extentLo;
    hi = extentHi;
    return true;
}

bool Polyhedron::FacePlanes(std::vector<Vect3<double>>& normal, std::vector<Vect3<double>>& point) const
{
    normal.clear();
    point.clear();
    if (faces.empty()) return false;
    for (size_t i = 0; i < faces.size() && i < norm3d.size(); ++i) {
        const int k = faces[i][0];
        if (k < 0 || static_cast<size_t>(k) >= vert3d.size()) continue;
        normal.push_back(norm3d[i]);
        point.push_back(vert3d[static_cast<size_t>(k)]);
    }
    return true;
}

namespace {

struct HalfSpace {
    Vect3<double> n;
    double c;   // n . q <= c
    bool frame; // one of the six planes of the enclosing box
};

double MaxNorm(const Vect3<double>& v)
{
    return std::fmax(std::fabs(v[0]), std::fmax(std::fabs(v[1]), std::fabs(v[2])));
}

} // namespace

// Every corner of the body lies on three of its planes: the body's box is
// the box of the points where three planes meet that lie behind all the
// others. Six planes of a box far around the solid close every body; a
// corner on one of them means that the body reaches it, and so no bound.
bool Polyhedron::HalfSpaceExtent(const std::vector<Vect3<double>>& normal, const std::vector<Vect3<double>>& point,
                                 Vect3<double>& lo, Vect3<double>& hi)
{
    std::vector<HalfSpace> planes;
    double far = 0;
    for (size_t k = 0; k < normal.size() && k < point.size(); ++k) {
        const Vect3<double>& n = normal[k];
        const double c = n.Scalar(point[k]);
        // A plane without a direction sets no condition (its test compares
        // with zero or with a value that is not a number).
        if (!(std::isfinite(c) && std::isfinite(n.ModSquared()) && n.ModSquared() > 0)) continue;
        // Room for the tolerance of the point test (1e-15 of the distance).
        planes.push_back(HalfSpace{n, c + 1e-7 * std::sqrt(n.ModSquared()), false});
        far = std::fmax(far, MaxNorm(point[k]));
    }
    if (planes.size() > MaxExtentPlanes) return false;
    far = 1e6 + 100 * far;
    for (size_t k = 0; k < 3; ++k) {
        Vect3<double> e(0, 0, 0);
        e[k] = 1;
        planes.push_back(HalfSpace{e, far, true});
        planes.push_back(HalfSpace{-e, far, true});
    }
    bool found = false;
    const size_t n = planes.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const Vect3<double> ij = planes[i].n * planes[j].n;
            for (size_t k = j + 1; k < n; ++k) {
                const HalfSpace &a = planes[i], &b = planes[j], &c = planes[k];
                const double det = ij.Scalar(c.n);
                if (!(std::fabs(det) > 1e-12 * std::sqrt(a.n.ModSquared() * b.n.ModSquared() * c.n.ModSquared())))
                    continue;
                // Cramer's rule: q = (ca (nb x nc) + cb (nc x na) + cc (na x nb)) / det.
                const Vect3<double> q = ((b.n * c.n) * a.c + (c.n * a.n) * b.c + ij * c.c) / det;
                const double slack = 1e-9 * (1 + MaxNorm(q));
                bool behind = true;
                for (size_t m = 0; m < n && behind; ++m) behind = planes[m].n.Scalar(q) <= planes[m].c + slack;
                if (!behind) continue;
                if (a.frame || b.frame || c.frame) return false;
                if (!found) lo = hi = q;
                lo.Min(q);
                hi.Max(q);
                found = true;
            }
        }
    // No corner: the body is empty or lies beyond the enclosing box; either
    // way no bound is claimed.
    if (!found) return false;
    for (size_t k = 0; k < 3; ++k) {
        lo[k] -= 1e-6 * (1 + std::fabs(lo[k]));
        hi[k] += 1e-6 * (1 + std::fabs(hi[k]));
    }
    return true;
}

bool Polyhedron::IsPointInside(const Vect3<double>& p) const
{
    // A polyhedron without faces holds no point.
    if (faces.empty()) return false;
    if (!tree.Empty()) return tree.Inside(Vect3<double>(p[0], p[1], p[2]));
    return pnhedr(vert3d, norm3d, faces, Vect3<double>(p[0], p[1], p[2]));
}

Vect3<double> Polyhedron::FaceNormal(const Vect3<double>& a, const Vect3<double>& b, const Vect3<double>& c)
{
    return ((a - b).Ort() * (c - b).Ort()).Ort();
}

void Polyhedron::NormalsFromFaces(const FaceEntry* table, size_t count)
{
    norm3d.assign(count, Vect3<double>(0, 0, 0));
    for (size_t i = 0; i < count; ++i) {
        const FaceEntry& f = table[i];
        norm3d[static_cast<size_t>(f.normal)] =
            FaceNormal(vert3d[static_cast<size_t>(f.corner[0])], vert3d[static_cast<size_t>(f.corner[1])],
                       vert3d[static_cast<size_t>(f.corner[2])]);
    }
}

bool Polyhedron::BehindFacePlanes(const Vect3<double>& p) const
{
    const Vect3<double> q(p[0], p[1], p[2]);
    for (size_t k = 0; k < norm3d.size(); ++k)
        if (norm3d[k].Scalar(q - planeP[k]) > 0.0) return false;
    return true;
}

void Polyhedron::VerticesAndNormals()
{
    if (!ReadFile()) {
        vert3d.clear();
        norm3d.clear();
        faces.clear();
    }
}

namespace {

// Reads up to three numbers of a line cut at blanks; returns how many were
// read. A token that is not wholly a number ends the reading.
template <class T> size_t NumbersOfLine(char* line, T (&v)[3], bool integers)
{
    Tokenizer tok(line, " \t\r\n");
    size_t n = 0;
    for (; n < 3; ++n) {
        const char* t = tok.Next();
        if (t == nullptr) break;
        if (integers) {
            long value = 0;
            if (!WholeInteger(t, -2147483647L, 2147483647L, value)) break;
            v[n] = static_cast<T>(value);
        } else {
            double value = 0;
            if (!WholeNumber(t, value)) break;
            v[n] = static_cast<T>(value);
        }
    }
    return n;
}

} // namespace

bool Polyhedron::ReadFile()
{
    vert3d.clear();
    norm3d.clear();
    faces.clear();
    DataFile file(fileName.c_str(), "Polyhedron::VerticesAndNormals()");
    if (!file.IsOpen()) return false;
    char line[MaxNameLength + 1];
    bool inFaces = false;
    bool ok = true;
    while (ok && file.NextPiece(line, sizeof(line))) {
        if (!inFaces && line[0] == '*') {
            inFaces = true;
            continue;
        }
        if (BlankLine(line)) continue;
        if (inFaces) {
            int v[3];
            ok = NumbersOfLine(line, v, true) == 3;
            if (ok) faces.push_back(Vect3<int>(v[0], v[1], v[2]));
        } else {
            double v[3];
            ok = NumbersOfLine(line, v, false) == 3;
            if (ok && !(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) {
                // A vertex at infinity would put half the box inside.
                Message("Polyhedron::VerticesAndNormals(). Line %zu of file %s holds a coordinate that is not "
                        "finite.\n",
                        file.LineNumber(), fileName.c_str());
                return false;
            }
            if (ok) vert3d.push_back(Vect3<double>(v[0], v[1], v[2]));
        }
        if (!ok)
            Message("Polyhedron::VerticesAndNormals(). Line %zu of file %s does not hold three %s.\n",
                    file.LineNumber(), fileName.c_str(), inFaces ? "vertex indices" : "coordinates");
    }
    if (!ok) return false;
    if (faces.empty()) {
        Message("Polyhedron::VerticesAndNormals(). File %s holds no face.\n", fileName.c_str());
        return false;
    }
    // Indices count from 1 unless some face holds a 0.
    bool zeroBased = false;
    for (const Vect3<int>& face : faces)
        if (face[0] == 0 || face[1] == 0 || face[2] == 0) zeroBased = true;
    const int n = static_cast<int>(vert3d.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        for (size_t k = 0; k < 3; ++k) {
            if (!zeroBased) faces[i][k] -= 1;
            if (faces[i][k] < 0 || faces[i][k] >= n) {
                Message("Polyhedron::VerticesAndNormals(). Face %zu of file %s names no vertex.\n", i + 1,
                        fileName.c_str());
                return false;
            }
        }
        const Vect3<int>& face = faces[i];
        const Vect3<double> normal =
            FaceNormal(vert3d[static_cast<size_t>(face[0])], vert3d[static_cast<size_t>(face[1])],
                       vert3d[static_cast<size_t>(face[2])]);
        // A face without area has no normal; the point test would take the
        // whole box for inside.
        if (!(std::isfinite(normal[0]) && std::isfinite(normal[1]) && std::isfinite(normal[2])) ||
            normal.ModSquared() == 0.0) {
            Message("Polyhedron::VerticesAndNormals(). Face %zu of file %s has no area.\n", i + 1, fileName.c_str());
            return false;
        }
        norm3d.push_back(normal);
    }
    return true;
}
