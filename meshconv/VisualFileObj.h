#ifndef MESHCONV_VISUALFILEOBJ_H
#define MESHCONV_VISUALFILEOBJ_H

#include <cstddef>
#include <string>
#include <vector>

#include "General/Reference.h"
#include "General/Vect3.h"
#include "meshconv/VisualFile.h"

// A Wavefront OBJ model: read from text, voxelized by a point-in-polyhedron
// test on a grid of spacing 1.1 model units centred on the bounding box, and
// written as a shape file whose dipoles all have composition 1 1 1.
class VisualFileObj : public VisualFile {
public:
    VisualFileObj();

    // Adds the model in the file: vertices behind those already read, faces
    // with their corners shifted accordingly (faces of more than three
    // corners become a fan of triangles). False only when the file cannot
    // be opened ("cannot open input file %s.\n" on standard error).
    bool Read(const std::string& FileName) override;
    // Not provided: false.
    bool Write(const std::string& FileName) override;
    // Writes the lattice as a shape file (preparing it first when needed)
    // and lists the points on standard error. False, with a message, when
    // the file cannot be opened, the lattice cannot be made or writing fails.
    bool VoxlatWrite(const std::string& FileName) override;

    // The point lies inside the surface: the signed solid angles of all faces
    // seen from p add up to more than 2*pi in magnitude. A model that lists
    // each of its faces the same number of times m is summed over its
    // distinct faces, times m (see Prepare).
    bool PolyhedronContainsPoint3d(const Vect3<double>& p);
    // Signed solid angle of the planar polygon of the first n points of v
    // seen from p; 0 for fewer than three points, for a polygon of no area,
    // and for a polygon seen edge-on (p on the line of one of its edges).
    static double GeoPolygonSolidAngle3d(size_t n, std::vector<Vect3<double>>& v, const Vect3<double>& p);
    // Unit normal of the polygon of the first n points of v (right-handed
    // in the order of the points); non-finite for a polygon of no area.
    static Vect3<double> GeoPolygonNormal3d(size_t n, const std::vector<Vect3<double>>& v);

    // With true, Prepare uses the solid-angle sum for every sample even where
    // the fast exact count applies (the reference of that count).
    void UseSolidAngleOnly(bool only) { solidAngleOnly = only; }
    // Whether the last Prepare counted crossings (the mesh was closed and
    // consistently oriented) instead of summing solid angles at each sample.
    bool PreparedByCrossings() const { return preparedByCrossings; }
    // Number of samples the last Prepare settled by the solid-angle sum.
    size_t SamplesBySolidAngle() const { return solidAngleSamples; }
    // Of those, the samples whose bounds left the answer open, so that the
    // exact sum over every face settled them.
    size_t SamplesByExactSum() const { return exactSumSamples; }
    // How many times the last Prepare found every face listed (1 for a model
    // whose faces are distinct or repeat unevenly).
    size_t FaceRepeats() const { return faceRepeats; }

    std::vector<Reference<VisualFile::Item<double>>> face;
    std::vector<Reference<VisualFile::ItemVertex>> vertex;
    std::vector<Reference<VisualFile::ItemMaterial>> material;
    std::vector<Reference<VisualFile::ItemLine>> line;
    size_t nbx, nby, nbz; // samples per axis
    size_t nat_sum;       // lattice points found

    bool LatticeBox(int lo[3], int hi[3]) const override;
    std::string LatticeRefusal() const override;

protected:
    bool Prepare() override;

private:
    // The samples of the model: counts per axis, the index of each axis'
    // first sample and the centre of the vertices' box. False, with a
    // message when report is set, when a vertex is not finite or the model
    // spans more than the lattice holds; counts of 0 without vertices.
    bool SampleGrid(size_t counts[3], long firsts[3], Vect3<double>& centre, bool report,
                    std::string* why = nullptr) const;

    // Finds whether every face is listed the same number of times (a
    // corner triple in the same turn, from any corner): then the inside
    // tests need the distinct faces only, whose winding number is the
    // model's divided by that number.
    void FindRepeatedFaces();
    // The faces the inside tests ask: every face, or the distinct ones.
    const std::vector<Reference<VisualFile::Item<double>>>& TestedFaces() const
    {
        return faceRepeats > 1 ? distinctFaces : face;
    }

    bool solidAngleOnly;
    bool preparedByCrossings;
    size_t solidAngleSamples;
    size_t exactSumSamples;
    size_t faceRepeats;
    std::vector<Reference<VisualFile::Item<double>>> distinctFaces;
    std::vector<Vect3<double>> corners; // scratch of the inside test, reused
};

#endif
