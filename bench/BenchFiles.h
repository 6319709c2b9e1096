#ifndef BENCH_BENCHFILES_H
#define BENCH_BENCHFILES_H

#include <cstdlib>
#include <map>
#include <string>

#include <unistd.h>

#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"

namespace benchfiles {

// A scratch folder under /tmp for a benchmark program's files, removed with
// the program.
class Scratch {
public:
    Scratch()
    {
        char name[] = "/tmp/dda_bench_XXXXXX";
        if (::mkdtemp(name) != nullptr) dir = name;
    }
    ~Scratch()
    {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string Path(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

inline const Scratch& Folder()
{
    static Scratch scratch;
    return scratch;
}

// The ball Ellipsoid(z,R,R,R,0) at the limits -R..R, built once per radius
// and completeness, and kept for the program.
inline ConstructTarget& Sphere(int radius, bool completed)
{
    static std::map<std::pair<int, bool>, ConstructTarget*> built;
    ConstructTarget*& t = built[std::make_pair(radius, completed)];
    if (t == nullptr) {
        const double r = radius;
        t = new ConstructTarget(nullptr, Vect3<double>(-r, -r, -r), Vect3<double>(r, r, r));
        t->FromString("Ellipsoid(z," + std::to_string(radius) + "," + std::to_string(radius) + "," +
                      std::to_string(radius) + ",0);");
        t->Build();
        if (completed) t->PostBuild();
    }
    return *t;
}

} // namespace benchfiles

#endif
