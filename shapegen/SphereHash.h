#ifndef SHAPEGEN_SPHEREHASH_H
#define SHAPEGEN_SPHEREHASH_H

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "General/Vect3.h"

// A spatial hash of numbered points (sphere centres) in cubic cells of a
// given side: the overlap tests of the aggregate and granule generators ask
// only the cells near a point instead of every sphere. The caller keeps the
// points; the hash keeps their numbers (0 to capacity - 1) in per-cell lists.
class SphereHash {
public:
    // cell > 0; numbers below capacity may be inserted.
    SphereHash(double cell, size_t capacity) : side(cell), next(capacity, -1) {}

    void Insert(int number, const Vect3<double>& p)
    {
        int& head = heads.emplace(Key(Cell(p.data[0]), Cell(p.data[1]), Cell(p.data[2])), -1).first->second;
        next[static_cast<size_t>(number)] = head;
        head = number;
    }

    // Calls visit(number) for every point in the cells that a ball of radius
    // reach about p touches (a superset of the points within reach); stops
    // early, returning false, when visit returns false.
    template <class Visit> bool ForNear(const Vect3<double>& p, double reach, Visit visit) const
    {
        const std::int64_t x0 = Cell(p.data[0] - reach), x1 = Cell(p.data[0] + reach);
        const std::int64_t y0 = Cell(p.data[1] - reach), y1 = Cell(p.data[1] + reach);
        const std::int64_t z0 = Cell(p.data[2] - reach), z1 = Cell(p.data[2] + reach);
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                for (std::int64_t z = z0; z <= z1; ++z) {
                    const auto it = heads.find(Key(x, y, z));
                    if (it == heads.end()) continue;
                    for (int n = it->second; n >= 0; n = next[static_cast<size_t>(n)])
                        if (!visit(n)) return false;
                }
        return true;
    }

private:
    // Cells are clamped to 21 bits a coordinate; points farther out share
    // the border cells, which stays correct (a superset) and only slower.
    static constexpr std::int64_t Half = 1 << 20;
    std::int64_t Cell(double v) const
    {
        const double c = std::floor(v / side);
        if (!(c > -static_cast<double>(Half))) return -Half;
        if (c > static_cast<double>(Half - 1)) return Half - 1;
        return static_cast<std::int64_t>(c);
    }
    static std::uint64_t Key(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        return (static_cast<std::uint64_t>(x + Half) << 42) | (static_cast<std::uint64_t>(y + Half) << 21) |
               static_cast<std::uint64_t>(z + Half);
    }

    double side;
    std::unordered_map<std::uint64_t, int> heads;
    std::vector<int> next;
};

#endif
