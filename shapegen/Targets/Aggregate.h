#ifndef SHAPEGEN_TARGETS_AGGREGATE_H
#define SHAPEGEN_TARGETS_AGGREGATE_H

#include <vector>

#include "General/Vect3.h"
#include "shapegen/Targets/FromFile.h"

// Aggregate(ScaleFactor, name): spheres read from a file, each with its own
// composition and orientation, in lattice coordinates scaled by ScaleFactor.
// The file: line 1 the number N of spheres, line 2 ignored, lines 3 and 4
// the vectors a1 and a2, line 5 ignored, then N lines
// "x y z radius mx my mz angle1 angle2 angle3" (see Datum::FromString); dx
// is (1, 1, 1) and x0 (0, 0, 0).
//
// Building paints each sphere in file order (later spheres overwrite earlier
// ones where they overlap) with its composition and, as angle index, the
// position of its three angles in the orientation table Angles(): triples
// closer than 0.00001 share one entry, in order of first appearance. A file
// that ends before N sphere lines keeps what it read and says so; a sphere
// whose scaled centre or radius is not finite is skipped with a message. The target
// of an aggregate is disoriented and carries the orientation table, when
// some sphere line writes its angles; a file of plain spheres (no angle
// columns anywhere) makes no aggregate of oriented particles: its target
// is isotropic, or anisotropic where a sphere's three compositions differ,
// and its dipoles carry angle index -1.
class Aggregate : public FromFile {
    FIGURE_REGISTRATION_OPEN(Aggregate, ParamNumber)
public:
    enum { ScaleFactor = 0, ParamNumber };

    // One sphere of the file.
    class Datum {
    public:
        Vect3<double> center;
        Vect3<double> angles; // three orientation angles, as written
        Vect3<unsigned char> material;
        double radius;

        Datum() : center(0, 0, 0), angles(0, 0, 0), material(0, 0, 0), radius(0) {}
        Datum(double x, double y, double z, double r, unsigned char mx, unsigned char my, unsigned char mz, double a1,
              double a2, double a3)
            : center(x, y, z), angles(a1, a2, a3), material(mx, my, mz), radius(r)
        {
        }
        // Fills the datum from one line, cut at blanks: tokens 0 to 2 the
        // centre, 3 the radius, 4 to 6 the composition indices, 7 to 9 the
        // angles; further tokens are ignored, missing ones leave the fields
        // as they are. The line is cut in place. False when a composition
        // index is written outside 1 to 255 (it is not taken). oriented,
        // when given, is set when the line writes any of the angles.
        bool FromString(char* line, bool* oriented = nullptr);
    };

    Aggregate();
    ~Aggregate() override;

    // Reads fileName into data (emptied first). False, after
    // "Aggregate::Load. Cannot open file <name>.", when it cannot be opened.
    bool Load() override;
    // Paints the spheres strictly inside the limits; fills the orientation
    // table anew.
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the scaled spheres.
    LatticeBounds OwnBounds() const override;

    const std::vector<Datum>& GetData() const { return data; }
    // The distinct orientation triples, in order of first appearance.
    std::vector<Vect3<double>>& Angles() { return ang; }
    std::vector<Vect3<double>> OrientationTable() const override { return ang; }

    // Largest difference, in length, of two triples that share an entry.
    static constexpr double AngleTolerance = 0.00001;

protected:
    std::vector<Datum> data;
    std::vector<Vect3<double>> ang;
};

#endif
