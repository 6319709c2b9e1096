// Every registered figure, whoever added it: made by its name, of the class of
// that name, with the flags of its kind, and refusing a text that gives too
// few numeric parameters.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Figures/FigureAbsolute.h"
#include "shapegen/Figures/FigureFiled.h"
#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/Figures/FigureOrientedInclinable.h"
#include "tests/util/TestUtil.h"

namespace {

std::string ClassName(const Figure& f)
{
    int status = 0;
    // For a polymorphic object typeid gives the dynamic class, not Figure. The demangled name is
    // allocated with malloc and belongs to the caller, hence the free below; on failure the
    // pointer is null, the mangled name is used, and freeing null does nothing.
    char* name = abi::__cxa_demangle(typeid(f).name(), nullptr, nullptr, &status);
    // The name must be copied into a string before the buffer is freed. A class inside a namespace
    // would come out qualified and so differ from its plain registered name.
    std::string result = status == 0 && name ? name : typeid(f).name();
    std::free(name);
    return result;
}

// Runs each test once per registered name, including figures registered by other suites of the
// program. Make returns a new figure, owned by the test, that has not read any parameters yet.
class EveryFigure : public ::testing::TestWithParam<std::string> {
protected:
    std::unique_ptr<Figure> Make() const { return std::unique_ptr<Figure>(Figure::Create(GetParam().c_str())); }
};

TEST_P(EveryFigure, IsMadeByItsClassName)
{
    std::unique_ptr<Figure> f = Make();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetName(), GetParam());
    // GetName is what the figure says of itself; this checks the C++ class that the registry
    // really built.
    EXPECT_EQ(ClassName(*f), GetParam());
}

TEST_P(EveryFigure, HasTheFlagsOfItsKind)
{
    std::unique_ptr<Figure> f = Make();
    ASSERT_TRUE(f);
    // Each flag must match the class hierarchy: dynamic_cast gives null unless the figure derives
    // from the class.
    EXPECT_EQ(f->IsMovable(), dynamic_cast<FigureMovable*>(f.get()) != nullptr);
    EXPECT_EQ(f->IsInclinable(), dynamic_cast<FigureOrientedInclinable*>(f.get()) != nullptr);
    EXPECT_EQ(f->IsLoadable(), dynamic_cast<FigureFiled*>(f.get()) != nullptr);
    // Both sides are bools, so unequal means exactly one holds. With the check of IsMovable above,
    // a figure derives from either FigureMovable or FigureAbsolute, never from both or neither.
    EXPECT_NE(f->IsMovable(), dynamic_cast<FigureAbsolute*>(f.get()) != nullptr) << "movable or absolute";
    // From here on the defaults are checked, as they stand before any text is parsed.
    EXPECT_EQ(f->GetMaterial(), Vect3<unsigned char>(1, 1, 1));
    EXPECT_TRUE(f->IsIsotropic());
    EXPECT_EQ(f->GetCutSign(), SignDoesntMatter);
    EXPECT_TRUE(f->GetParam().empty());
}

TEST_P(EveryFigure, RefusesTooFewParameters)
{
    std::unique_ptr<Figure> f = Make();
    ASSERT_TRUE(f);
    const size_t needed = f->NeededParams();
    // Nothing can be left out when no parameter is needed. The skip also keeps the unsigned needed
    // - 1 in the expected message from wrapping around.
    if (needed == 0) GTEST_SKIP() << "takes no numeric parameter";
    // One parameter fewer than needed, all of them 1.
    std::string text = dynamic_cast<FigureOriented*>(f.get()) ? "z," : "";
    for (size_t i = 0; i + 1 < needed; ++i) text += i ? ",1" : "1";
    text += ")";
    testutil::CaptureStream err(2);
    EXPECT_EQ(f->FromString(text.c_str()), nullptr) << text;
    // The whole captured output is compared, so an additional message would fail the test as well
    // as a wrong count.
    EXPECT_EQ(err.Text(), "Figure::ProcessParam. Figure " + GetParam() + " needs " + std::to_string(needed) +
                              " numeric parameters, " + std::to_string(needed - 1) +
                              " given.\nFigure::FromString. Syntax error. Cannot continue parsing.\n");
}

// GoogleTest evaluates the generator in InitGoogleTest, after main has started, so names
// registered during static initialisation are included. The lambda puts the figure's name into the
// test name, which therefore must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Registry, EveryFigure, ::testing::ValuesIn(Figure::RegisteredNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace

namespace {

// The registry holds exactly the forty-four figures of the language.
TEST(Registry, HoldsExactlyTheFortyFourFigures)
{
    const std::vector<std::string> expected = {"Aggregate",
                                               "Arc",
                                               "Ball",
                                               "Bezier",
                                               "Box",
                                               "Brick",
                                               "Cap",
                                               "Cassini",
                                               "Circle",
                                               "Cone",
                                               "Cube",
                                               "Cylinder",
                                               "Dodecahedron",
                                               "Ellipsoid",
                                               "Envelope",
                                               "Formula",
                                               "FromFile",
                                               "Gauss",
                                               "Graphics",
                                               "Grating",
                                               "Icosahedron",
                                               "Lens",
                                               "Line",
                                               "Octahedron",
                                               "OpenBox",
                                               "Paraboloid",
                                               "Parallelogram",
                                               "Plane",
                                               "PolygonPrism",
                                               "PolygonPyramid",
                                               "Polyhedron",
                                               "Prism",
                                               "Pyramid",
                                               "Rectangle",
                                               "Revolution",
                                               "Spring",
                                               "StarlikePrism",
                                               "StarlikePyramid",
                                               "Superellipsoid",
                                               "Tetrahedron",
                                               "Torus",
                                               "TorusKnot",
                                               "Trapezoid",
                                               "Implicit"};
    // Figures that other suites of this program register for their own tests.
    const std::vector<std::string> testFigures = {"Probe", "TestAggregate", "TestFiled"};
    std::vector<std::string> names;
    for (const std::string& n : Figure::RegisteredNames())
        if (std::find(testFigures.begin(), testFigures.end(), n) == testFigures.end()) names.push_back(n);
    std::sort(names.begin(), names.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    // Catches an edit of the list that leaves the count behind.
    EXPECT_EQ(sorted.size(), 44u);
    // Both sides are sorted, so the order of registration does not matter, while a missing,
    // additional or repeated name does.
    EXPECT_EQ(names, sorted);
}

} // namespace
