/*
 * Turns a grown aggregate into text and counts the connected parts of a lattice point set.
 * SphereFileText builds the whole file in memory, using AggregateDescription for its description
 * line, and WriteSphereFile then writes that string, so formatting and file errors stay apart.
 * FaceConnectedComponents is independent of both and works with a hash index and a union-find
 * forest.
 */
#include "shapegen/AggregateFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "General/Messages.h"

namespace {

// Every argument is passed as a double, so the format may hold only floating-point conversions,
// four at most; unused arguments are ignored. Text beyond 159 characters is cut.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char buf[160];
    std::snprintf(buf, sizeof(buf), format, a, b, c, d);
    return buf;
}

} // namespace

std::string AggregateDescription(const FractalAggregateRequest& rq, const FractalAggregate& a)
{
    std::string s = "fractal aggregate by ";
    s += rq.method == AggregationMethod::ParticleCluster ? "particle-cluster" : "cluster-cluster";
    s += " aggregation: N " + std::to_string(a.spheres.size());
    s += Format(", Df %g, kf %g, a %g", rq.fractalDimension, rq.prefactor, rq.radius);
    // A geometric standard deviation of 1 means equal radii, so the spread is mentioned only when
    // it differs.
    if (rq.radiusSpread != 1.0) s += Format(" (lognormal, geometric sd %g)", rq.radiusSpread);
    s += rq.overlap > 0 ? Format(", overlap %g", rq.overlap) : std::string(", touching");
    s += ", seed " + std::to_string(a.seed);
    s += Format("; Rg %.6g (law %.6g), fitted Df %.4f, kf %.4f", a.radiusOfGyration, a.targetRadiusOfGyration,
                a.fractalDimension, a.prefactor);
    return s;
}

std::string SphereFileText(const FractalAggregateRequest& rq, const FractalAggregate& a, SphereFileFormat format,
                           unsigned composition)
{
    std::string s;
    // Ample for a line: a %.10g number takes at most 17 characters and a 32-bit unsigned at most
    // 10, about 105 with blanks and line end.
    char line[200];
    if (format == SphereFileFormat::SphereFileAggregate) {
        s += std::to_string(a.spheres.size()) + " = number of spheres\n";
        s += AggregateDescription(rq, a) + "\n";
        s += "1 0 0 = a1\n0 1 0 = a2\n";
        s += "x y z radius composition\n";
    }
    for (const AggregateSphere& sp : a.spheres) {
        if (format == SphereFileFormat::SphereFileAggregate)
            std::snprintf(line, sizeof(line), "%.10g %.10g %.10g %.10g %u %u %u\n", sp.center.x(), sp.center.y(),
                          sp.center.z(), sp.radius, composition, composition, composition);
        else
            std::snprintf(line, sizeof(line), "%.10g %.10g %.10g %.10g\n", sp.center.x(), sp.center.y(), sp.center.z(),
                          sp.radius);
        s += line;
    }
    return s;
}

bool WriteSphereFile(const std::string& path, const std::string& text)
{
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        MessageOf(MessageError, "WriteSphereFile. Cannot open %s: %s.\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Saved before fclose, which may overwrite errno with a reason of its own.
    const int writeErrno = errno;
    // Closed even after a short write, so the stream is released; buffered text may reach the disk
    // only here, so a failure counts as a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        MessageOf(MessageError, "WriteSphereFile. Cannot write %s: %s.\n", path.c_str(),
                  std::strerror(writeErrno != 0 ? writeErrno : (errno != 0 ? errno : EIO)));
        return false;
    }
    return true;
}

size_t FaceConnectedComponents(const std::vector<Vect3<int>>& points)
{
    // Packs 21 bits per coordinate, negative values in two's complement. Keys are distinct for
    // coordinates from -1048576 to 1048575; beyond that, different points would share a key.
    auto key = [](int x, int y, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x) & 0x1FFFFF) << 42) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y) & 0x1FFFFF) << 21) |
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(z) & 0x1FFFFF);
    };
    std::unordered_map<std::uint64_t, size_t> index;
    index.reserve(points.size());
    // emplace keeps the first index of a repeated point, so index.size() is the number of distinct
    // points.
    for (size_t i = 0; i < points.size(); ++i) index.emplace(key(points[i][0], points[i][1], points[i][2]), i);
    std::vector<size_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    // Halves the path while climbing, which keeps later searches short.
    auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    // Starts with each distinct point as its own part and drops by one per join: (0, 0, 0), (0, 0,
    // 1) and (5, 5, 5) start at 3 and end at 2. An empty set gives 0.
    size_t parts = index.size();
    for (size_t i = 0; i < points.size(); ++i) {
        const Vect3<int>& p = points[i];
        if (index[key(p[0], p[1], p[2])] != i) continue; // a repeated point
        // The three neighbours above; those below join from their side.
        const std::uint64_t near[3] = {key(p[0] + 1, p[1], p[2]), key(p[0], p[1] + 1, p[2]), key(p[0], p[1], p[2] + 1)};
        for (std::uint64_t k : near) {
            const auto it = index.find(k);
            if (it == index.end()) continue;
            const size_t a = root(i), b = root(it->second);
            // Neighbours already under one root close a loop and must not be counted again: a 2 x
            // 2 square has four adjacent pairs but only three joins, leaving 1.
            if (a != b) {
                parent[a] = b;
                --parts;
            }
        }
    }
    return parts;
}
