#ifndef SHAPEGEN_TARGETS_POLYHEDRON_H
#define SHAPEGEN_TARGETS_POLYHEDRON_H

#include <cstddef>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/Targets/PolyhedronTree.h"

// Polyhedron(o,file): the convex polyhedron read from a text file. The file
// lists the vertices, one a line as three numbers separated by blanks, then a
// line starting with an asterisk, then the triangular faces, one a line as
// three vertex indices:
//     0 0 0
//     10 0 0
//     0 10 0
//     0 0 10
//     *
//     1 2 3
//     1 4 2
//     1 3 4
//     2 4 3
// The indices count from 1, unless some face holds a 0: then they count from
// 0. The corners of a face go round so that (v0 - v1) x (v2 - v1) points out
// of the body. A point is inside when it lies behind or on every face plane.
// Blank lines are skipped. A file that cannot be opened, holds no face, a
// line with fewer than three numbers, or an index that names no vertex is
// refused with a message, and the figure holds no point.
//
// The regular solids built on it (Octahedron, Dodecahedron, Icosahedron)
// generate their vertices and normals from tables instead of a file.
class Polyhedron : public FigureOriented {
    FIGURE_REGISTRATION_OPEN(Polyhedron, 0)
public:
    Polyhedron();
    ~Polyhedron() override;

    bool IsPointInside(const Vect3<double>& p) const override;
    // The box of the points behind every face plane (FacePlanes); none when
    // they do not close a body of at most MaxExtentPlanes planes.
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    // The trimmed text names the file, read by PostInit. False, with a
    // message, for a name longer than 255 characters.
    bool ProcessAlphaParam(const char* token) override;
    // Calls VerticesAndNormals, then finds the extent of the body.
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // Reads fileName (see above); a failure leaves every table empty.
    virtual void VerticesAndNormals();

    const std::vector<Vect3<double>>& GetVert3d() const { return vert3d; }
    const std::vector<Vect3<double>>& GetNorm3d() const { return norm3d; }
    const std::vector<Vect3<int>>& GetFaces() const { return faces; }
    // A point on each face plane of a generated solid, by normal index
    // (empty for a solid read from a file).
    const std::vector<Vect3<double>>& GetPlaneP() const { return planeP; }
    const std::string& GetFileName() const { return fileName; }

    // The outward unit normal of a face with the corners a, b, c in the
    // order the file and the tables list them: Ort(Ort(a - b) x Ort(c - b)).
    static Vect3<double> FaceNormal(const Vect3<double>& a, const Vect3<double>& b, const Vect3<double>& c);

    // Most planes whose closed body HalfSpaceExtent bounds: it tries every
    // three of them (a corner of the body), so the cost grows as the cube.
    static const size_t MaxExtentPlanes = 120;
    // The box of the points q with normal[k] . (q - point[k]) <= 0 for every
    // k, widened for rounding; false when they do not close a bounded body
    // within +-1e7 (or there are more planes than MaxExtentPlanes). A body
    // without any point gives the box of the origin alone.
    static bool HalfSpaceExtent(const std::vector<Vect3<double>>& normal, const std::vector<Vect3<double>>& point,
                                Vect3<double>& lo, Vect3<double>& hi);

    // One face of a generated solid: three corners and where its normal goes
    // in norm3d.
    struct FaceEntry {
        int corner[3];
        int normal;
    };

protected:
    // Fills norm3d from a face table over vert3d.
    void NormalsFromFaces(const FaceEntry* table, size_t count);
    // Inside when norm3d[k] . (p - planeP[k]) <= 0 for every face k.
    bool BehindFacePlanes(const Vect3<double>& p) const;
    // The planes the point test asks: through the first corner of each face
    // (a solid read from a file) or through planeP (a generated solid). False
    // when the test accepts no point at all (a file without faces).
    virtual bool FacePlanes(std::vector<Vect3<double>>& normal, std::vector<Vect3<double>>& point) const;

    std::vector<Vect3<double>> vert3d;
    std::vector<Vect3<double>> norm3d;
    std::vector<Vect3<int>> faces;
    // A point on each face plane of a generated solid, by normal index.
    std::vector<Vect3<double>> planeP;
    std::string fileName;
    // OwnExtent, found once by PostInit (the row scan asks it per row).
    bool hasExtent;
    Vect3<double> extentLo, extentHi;
    // The point test of a file of many faces, built by PostInit.
    PolyhedronTree tree;

private:
    // Reads the file into the tables; false, with a message, when it is
    // refused.
    bool ReadFile();
    // Builds the tree of face planes for a file of more than TreeFaces faces.
    void BuildTree();
    static const size_t TreeFaces = 16;
};

#endif
