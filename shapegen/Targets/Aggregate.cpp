/*
 * Paints a file's spheres as balls, each with its own composition and angle index. Load reads the
 * lines through Datum::FromString into data and settles isAggregate and isIsotropic from the
 * spheres it accepted. BuildMe and OwnBounds both start from data, so Load has to run first; they
 * apply the same scaling and finiteness test, which keeps the box in step with what is painted.
 * Only BuildMe fills ang, so the orientation table is empty until a build.
 */
#include "shapegen/Targets/Aggregate.h"

#include <cmath>
#include <cstdlib>

#include "General/Messages.h"
#include "General/TextInput.h"
#include "General/Tokenizer.h"

REGISTER_FIGURE(Aggregate)

bool Aggregate::Datum::FromString(char* line, bool* oriented)
{
    if (oriented != nullptr) *oriented = false;
    Tokenizer tok(line, " \t\r\n");
    int k = 0;
    bool ok = true;
    for (char* t = tok.Next(); t != nullptr; t = tok.Next(), ++k) {
        // Each token is read from its start as far as it is a number (0 when
        // it starts with none).
        NumberList number(t);
        double v = 0;
        long m = 0;
        if (k < 3)
            center.data[k] = number.Real(v) ? v : 0.0;
        else if (k == 3)
            radius = number.Real(v) ? v : 0.0;
        else if (k < 7) {
            // Text that is no number counts as 0 and fails the range test. Reading goes on after a
            // failure, so the later fields and the oriented flag are still set.
            if (!number.Integer(m)) m = 0;
            if (FromFile::IsComposition(m))
                material.data[k - 4] = static_cast<unsigned char>(m);
            else
                ok = false;
        } else if (k < 10) {
            angles.data[k - 7] = number.Real(v) ? v : 0.0;
            if (oriented != nullptr) *oriented = true;
        } else
            break;
    }
    return ok;
}

Aggregate::Aggregate() { isAggregate = true; }

Aggregate::~Aggregate() {}

bool Aggregate::Load()
{
    // These resets also stand when the file cannot be opened: no spheres, with both flags true.
    isAggregate = true;
    isIsotropic = true;
    data.clear();
    ang.clear();
    a1.Set(1, 0, 0);
    a2.Set(0, 1, 0);
    DataFile file(fileName.c_str(), "Aggregate::Load");
    if (!file.IsOpen()) return false;
    dx.Set(1, 1, 1);
    x0.Set(0, 0, 0);
    auto header = [&](int k, const char* line, int& announced) {
        if (k == 1) announced = ReadCount(line);
        if (k == 3) ReadLatticeVector("Aggregate::Load", k, line, "lattice vector a1", false, a1);
        if (k == 4) ReadLatticeVector("Aggregate::Load", k, line, "lattice vector a2", false, a2);
    };
    bool anyOriented = false;
    bool plainCompositions = true;
    auto sphere = [&](int lineNumber, char* line) {
        Datum d;
        bool oriented = false;
        // A rejected line changes neither flag, so angles on a skipped sphere do not make the file
        // oriented.
        if (d.FromString(line, &oriented)) {
            data.push_back(d);
            anyOriented = anyOriented || oriented;
            plainCompositions = plainCompositions && d.material.data[0] == d.material.data[1] &&
                                d.material.data[1] == d.material.data[2];
        } else
            Message("Aggregate::Load. Line %d of file %s: composition outside 1 to 255; skipped.\n", lineNumber,
                    fileName.c_str());
    };
    ReadCounted(file, "Aggregate::Load", 5, "sphere", header, sphere);
    // Spheres without orientations are no aggregate of oriented particles.
    isAggregate = anyOriented;
    // Without angles, spheres of 1 1 1 and 2 2 2 stay isotropic, while a single 1 1 2 makes the
    // target anisotropic. With angles the compositions have no say.
    isIsotropic = anyOriented || plainCompositions;
    return true;
}

void Aggregate::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    ang.clear();
    const double s = param[ScaleFactor];
    for (size_t i = 0; i < data.size(); ++i) {
        const Datum& d = data[i];
        const Vect3<double> c = d.center * s;
        const double r = d.radius * s;
        if (!(std::isfinite(c.data[0]) && std::isfinite(c.data[1]) && std::isfinite(c.data[2]) && std::isfinite(r))) {
            Message("Aggregate::BuildMe. Sphere %zu has no finite centre or radius; skipped.\n", i + 1);
            continue;
        }
        // Linear search for the first entry within tolerance. With (0,0,0) in the table,
        // (0,0,0.000005) reuses index 0, while (0,0,0.1) runs to the end and is appended as index
        // 1.
        size_t j = 0;
        while (j < ang.size() && (ang[j] - d.angles).Mod() > AngleTolerance) ++j;
        // At 32768 entries the next index would not fit a short int. Only spheres needing a new
        // triple are dropped; those matching an entry are still painted.
        if (j == ang.size()) {
            // Angle indices are signed 16-bit numbers.
            if (ang.size() > 32767) {
                Message("Aggregate::BuildMe. Sphere %zu needs more than 32768 orientations; skipped.\n", i + 1);
                continue;
            }
            ang.push_back(d.angles);
        }
        Circulate(c, r, minn, maxx, d.material, static_cast<short int>(j));
    }
}

LatticeBounds Aggregate::OwnBounds() const
{
    const double s = param[ScaleFactor];
    LatticeBounds b = LatticeBounds::Empty();
    for (const Datum& d : data) {
        const Vect3<double> c = d.center * s;
        const double r = d.radius * s;
        // BuildMe skips a sphere that is not finite.
        if (!(std::isfinite(c.data[0]) && std::isfinite(c.data[1]) && std::isfinite(c.data[2]) && std::isfinite(r)))
            continue;
        // Equal corners give the box of a single ball. Without any finite sphere the result stays
        // Empty.
        b = b.Join(BallsBox(c, c, r));
    }
    return b;
}
