/*
 * Builds triangle meshes from formulas, reshapes them, and hands them to a VisualFileObj in memory
 * or as OBJ text. The builders return a Mesh by value with its corners wound outward, which Add,
 * Turned and RandomlyPlaced then combine or change. Corner numbers are 0-based indices into the
 * same mesh's vertices, and only the OBJ text counts from 1. Neighbouring triangles share vertices
 * by index, so an edge of a closed shape is used once in each direction.
 */
#ifndef TESTS_MESHCONV_MESHMODELS_H
#define TESTS_MESHCONV_MESHMODELS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "General/Vect3.h"
#include "meshconv/VisualFileObj.h"

// Triangle meshes made in code for the voxelizer tests.
struct Mesh {
    std::vector<Vect3<double>> v;
    std::vector<std::array<int, 3>> f; // 0-based corners, outward by the right-hand rule

    void Add(const Mesh& m)
    {
        // Taken before the insert, because v grows with it: added to a mesh of 42 vertices, corner
        // 0 of m becomes corner 42.
        const int base = static_cast<int>(v.size());
        v.insert(v.end(), m.v.begin(), m.v.end());
        for (const auto& t : m.f) f.push_back({t[0] + base, t[1] + base, t[2] + base});
    }
    Mesh Turned() const
    {
        Mesh m = *this;
        // Swapping two corners reverses the winding, so the normal flips while the surface stays
        // where it is.
        for (auto& t : m.f) std::swap(t[1], t[2]);
        return m;
    }
    // Fills a model's vertices and faces as the reader would.
    void Into(VisualFileObj& model) const
    {
        // The corner numbers go in without an offset, so the model must hold no vertices yet.
        for (const Vect3<double>& p : v) {
            Reference<VisualFile::Item<double>> item(new VisualFile::Item<double>(0.0, 0.0, 0.0, 0.0, 0, -1));
            item->value = p;
            model.cor3.push_back(item);
        }
        for (const auto& t : f) {
            Reference<VisualFile::Item<double>> item(new VisualFile::Item<double>(0.0, 0.0, 0.0, 0.0, 3, 0));
            item->value.Set(t[0], t[1], t[2]);
            model.face.push_back(item);
            // One vertex item per face keeps model.vertex as long as model.face.
            model.vertex.push_back(Reference<VisualFile::ItemVertex>(new VisualFile::ItemVertex(0)));
        }
    }
    std::string ObjText() const
    {
        std::string s;
        char line[128];
        for (const Vect3<double>& p : v) {
            // Seventeen significant digits bring a double back exactly when the text is read
            // again.
            std::snprintf(line, sizeof(line), "v %.17g %.17g %.17g\n", p.data[0], p.data[1], p.data[2]);
            s += line;
        }
        for (const auto& t : f) {
            std::snprintf(line, sizeof(line), "f %d %d %d\n", t[0] + 1, t[1] + 1, t[2] + 1);
            s += line;
        }
        return s;
    }
};

// Axis-aligned box from lo to hi, two triangles per side.
inline Mesh Box(const Vect3<double>& lo, const Vect3<double>& hi)
{
    Mesh m;
    // Bit 0 of i picks the x side, bit 1 the y side and bit 2 the z side: corner 5 (binary 101) is
    // at high x, low y, high z.
    for (int i = 0; i < 8; ++i)
        m.v.push_back(Vect3<double>((i & 1) ? hi.data[0] : lo.data[0], (i & 2) ? hi.data[1] : lo.data[1],
                                    (i & 4) ? hi.data[2] : lo.data[2]));
    // Each side runs round its outward normal, which holds as long as lo is below hi on every
    // axis. The side 0, 2, 3, 1 at low z goes along +y, then +x, so its normal is -z.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.f.push_back({q[0], q[1], q[2]});
        m.f.push_back({q[0], q[2], q[3]});
    }
    return m;
}

inline Mesh Cube(double edge) { return Box(Vect3<double>(0, 0, 0), Vect3<double>(edge, edge, edge)); }

// Sphere from a subdivided icosahedron.
inline Mesh IcoSphere(double radius, int levels, const Vect3<double>& centre)
{
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    Mesh m;
    const double p[12][3] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (const auto& q : p) m.v.push_back(Vect3<double>(q[0], q[1], q[2]));
    m.f = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
           {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
           {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Each level turns a triangle into four, giving 20 * 4^levels faces: 80 at one level, 320 at
    // two.
    for (int l = 0; l < levels; ++l) {
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            // The ordered pair makes both triangles at an edge find the same midpoint. Without it
            // each would add its own vertex, and they would no longer share the edge by index.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            m.v.push_back((m.v[a] + m.v[b]) * 0.5);
            return mid[key] = static_cast<int>(m.v.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : m.f) {
            const int a = middle(f[0], f[1]), b = middle(f[1], f[2]), c = middle(f[2], f[0]);
            // Three corner triangles and the middle one, all wound like the parent.
            next.push_back({f[0], a, c});
            next.push_back({f[1], b, a});
            next.push_back({f[2], c, b});
            next.push_back({a, b, c});
        }
        m.f = next;
    }
    // Midpoints lie inside the sphere until this step pushes them out to the radius. The length is
    // measured from the origin, so the centre is added last.
    for (Vect3<double>& q : m.v) q = centre + q * (radius / std::sqrt(q.ModSquared()));
    return m;
}

// Torus about the z axis: a ring of radius R, tube of radius r.
inline Mesh Torus(double R, double r, int nu, int nv)
{
    const double pi = 3.14159265358979323846;
    Mesh m;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double u = 2 * pi * i / nu, w = 2 * pi * j / nv;
            m.v.push_back(Vect3<double>((R + r * std::cos(w)) * std::cos(u), (R + r * std::cos(w)) * std::sin(u),
                                        r * std::sin(w)));
        }
    // The remainders close the ring and the tube: with nu = 16 and nv = 8, id(16, 3) is id(0, 3) =
    // 3.
    auto id = [&](int i, int j) { return (i % nu) * nv + (j % nv); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            m.f.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            m.f.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return m;
}

// Rotated about a random axis, scaled and shifted.
inline Mesh RandomlyPlaced(const Mesh& in, std::mt19937& rng, double minScale, double maxScale)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0), scaleOf(minScale, maxScale), shift(-5.0, 5.0);
    Vect3<double> axis;
    // Draws points in a cube until one falls within the unit ball, so that no direction is
    // favoured; very short ones are refused before the division by their length.
    do axis.Set(unit(rng), unit(rng), unit(rng));
    while (axis.ModSquared() < 0.01 || axis.ModSquared() > 1.0);
    axis /= std::sqrt(axis.ModSquared());
    const double angle = 3.14159265358979323846 * unit(rng);
    const double c = std::cos(angle), s = std::sin(angle), scale = scaleOf(rng);
    const Vect3<double> offset(shift(rng), shift(rng), shift(rng));
    Mesh m = in;
    for (Vect3<double>& p : m.v) {
        // Rodrigues' rotation.
        const Vect3<double> k = axis;
        // Between two vectors * is the cross product and Scalar the dot product; the formula needs
        // k of unit length.
        const Vect3<double> r = p * c + (k * p) * s + k * (k.Scalar(p) * (1 - c));
        p = r * scale + offset;
    }
    return m;
}

#endif
