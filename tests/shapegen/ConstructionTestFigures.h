#ifndef TESTS_SHAPEGEN_CONSTRUCTIONTESTFIGURES_H
#define TESTS_SHAPEGEN_CONSTRUCTIONTESTFIGURES_H

// Two small figures for the tests of the construction: a figure read from a
// "file" that supplies lattice vectors, and an aggregate whose points carry
// angle indices. They join the registry only in the tests that call
// RegisterTestFigures, so the suites over every registered figure never see
// them.

#include <gtest/gtest.h>

#include "General/Vect3.h"
#include "shapegen/Dipole.h"
#include "shapegen/Figures/FigureAbsolute.h"
#include "shapegen/Figures/FigureFiled.h"

namespace constructiontest {

// "TestFiled(first)" loads a1 = (0, 0, 1), a2 = (0, 1, 0), dx = (1, 1, 1),
// x0 = (-1, -1, -1); any other file name the same with 2 for 1. Its one
// point is the origin.
class TestFiled : public FigureFiled {
public:
    bool Load() override
    {
        const double v = fileName == "first" ? 1.0 : 2.0;
        a1.Set(0, 0, v);
        a2.Set(0, v, 0);
        dx.Set(v, v, v);
        x0.Set(-v, -v, -v);
        return true;
    }
    void BuildMe(const Vect3<double>&, const Vect3<double>&) override
    {
        myDipoles.insert(DipoleIndexed(Vect3<short int>(0, 0, 0)));
    }
};

// "TestAggregate()": the points (0, 0, 0), (1, 0, 0), (2, 0, 0) with the
// angle indices 3, 4, 5.
class TestAggregate : public FigureAbsolute {
public:
    TestAggregate() { isAggregate = true; }
    void BuildMe(const Vect3<double>&, const Vect3<double>&) override
    {
        for (short x = 0; x < 3; ++x)
            myDipoles.insert(
                DipoleIndexed(Vect3<short int>(x, 0, 0), static_cast<short>(3 + x), Vect3<unsigned char>(1, 1, 1)));
    }
};

inline Figure* CreateTestFiled() { return new TestFiled(); }
inline Figure* CreateTestAggregate() { return new TestAggregate(); }

inline void RegisterTestFigures()
{
    static const bool registered = Figure::RegisterFigure("TestFiled", CreateTestFiled) &&
                                   Figure::RegisterFigure("TestAggregate", CreateTestAggregate);
    ASSERT_TRUE(registered);
}

} // namespace constructiontest

#endif
