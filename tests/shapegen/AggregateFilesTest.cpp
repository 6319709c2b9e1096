// Face-connected components of lattice points, as reported for a built
// aggregate whose touching monomers may meet at an edge, a corner or not at
// all.
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/AggregateFiles.h"

namespace {

TEST(AggregateFiles, CountsFaceConnectedComponents)
{
    using P = Vect3<int>;
    const struct {
        const char* what;
        std::vector<P> points;
        size_t parts;
    } rows[] = {
        {"nothing", {}, 0},
        {"a line along z", {P(0, 0, 0), P(0, 0, 1), P(0, 0, 2)}, 1},
        {"meeting at an edge only", {P(0, 0, 0), P(1, 1, 0)}, 2},
        {"meeting at a corner only", {P(-1, -1, -1), P(0, 0, 0)}, 2},
        {"a repeated point", {P(3, 3, 3), P(3, 3, 3)}, 1},
        {"two rings joined by a bridge",
         {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0), P(5, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)},
         1},
        {"far apart, negative and positive", {P(-30000, 0, 0), P(30000, 0, 0)}, 2},
    };
    for (const auto& row : rows) EXPECT_EQ(FaceConnectedComponents(row.points), row.parts) << row.what;
}

} // namespace
