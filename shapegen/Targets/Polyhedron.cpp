#include "shapegen/Targets/Polyhedron.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Messages.h"
#include "General/Tokenizer.h"
#include "shapegen/Figures/DataFile.h"

REGISTER_FIGURE(Polyhedron)

Polyhedron::Polyhedron() {}

Polyhedron::~Polyhedron() {}

bool Polyhedron::ProcessAlphaParam(const char* token)
{
    return TakeFileName(token, MaxNameLength, "Polyhedron", fileName);
}

void Polyhedron::PostInit(const Vect3<double>&, const Vect3<double>&) { VerticesAndNormals(); }

bool Polyhedron::IsPointInside(const Vect3<int>& p) const
{
    // A polyhedron without faces holds no point.
    if (faces.empty()) return false;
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

bool Polyhedron::BehindFacePlanes(const Vect3<int>& p) const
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
