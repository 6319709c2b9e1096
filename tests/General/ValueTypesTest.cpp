/*
 * Pins down conventions of the small value types that their signatures do not show: which array
 * index runs fastest, how ties and ordering go, the sign of a rotation, the order of matrix
 * products, which calls change their own object, and what a vector holds after a short or
 * malformed text. Each test builds its own objects and shares nothing with the others.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "General/ArrayF.h"
#include "General/Complex.h"
#include "General/Matc3.h"
#include "General/Matc4.h"
#include "General/Vect2.h"
#include "General/Vect3.h"
#include "General/Vect4.h"
#include "General/Vect6.h"

TEST(ArrayF, Array3FFirstIndexRunsFastest)
{
    Array3F<double> a;
    ASSERT_NE(a.Dimension(2, 3, 4), nullptr);
    EXPECT_EQ(a.GetTotalSize(), 24u);
    // The position is i + 2 * (j + 3 * k), here 1 + 2 * (2 + 3 * 3) = 23, the last of the 24
    // cells.
    EXPECT_EQ(a.Index(1, 2, 3), 23u);
    EXPECT_EQ(&a.Value(1, 0, 0), &a.Value(0, 0, 0) + 1);
    EXPECT_EQ(a.GetSize(2), 4u);
    EXPECT_EQ(a.GetSize(3), 0u);
    EXPECT_EQ(a.Value(1, 2, 3), 0.0);
}

TEST(ArrayF, Array3FIndexBeyondTheBlockStops)
{
    Array3F<double> a;
    a.Dimension(2, 3, 4);
    EXPECT_DEATH(a.Index(0, 0, 4), "tmp < this->totalSize");
}

TEST(ArrayF, Array2FSecondIndexRunsFastest)
{
    Array2F<Complex> a;
    a.Dimension(2, 3);
    EXPECT_EQ(&a.Value(1, 0), a.GetData() + 3);
}

TEST(ArrayF, DeallocateKeepsSizes)
{
    Array3F<int> a;
    a.Dimension(2, 2, 2);
    a.Deallocate();
    EXPECT_EQ(a.GetData(), nullptr);
    // The total still reads 8 while the first size reads 0, so a nonzero total does not show that
    // data is held.
    EXPECT_EQ(a.GetTotalSize(), 8u);
    EXPECT_EQ(a.GetSize(0), 0u);
}

TEST(Vect3, LexicographicOrder)
{
    using V = Vect3<short>;
    EXPECT_TRUE(V(1, 5, 0) < V(1, 6, -9));
    EXPECT_FALSE(V(2, 0, 0) < V(1, 9, 9));
    EXPECT_FALSE(V(1, 2, 3) < V(1, 2, 3));
}

TEST(Vect3, MaxIndexTiesGoLow)
{
    EXPECT_EQ(Vect3<double>(2, 2, 1).MaxIndex(), 0u);
    EXPECT_EQ(Vect3<double>(1, 3, 3).MaxIndex(), 1u);
}

TEST(Vect3, CycleMeDownNegatesOnlyTheResult)
{
    Vect3<double> v(1, 2, 3);
    // The call turns v itself; the flag negates just the returned copy.
    Vect3<double> r = v.CycleMeDown(true);
    EXPECT_EQ(v, Vect3<double>(3, 1, 2));
    EXPECT_EQ(r, Vect3<double>(-3, -1, -2));
    r = v.CycleMeUp(false);
    EXPECT_EQ(v, Vect3<double>(1, 2, 3));
}

TEST(Vect3, CrossScalarAndSpherical)
{
    Vect3<double> x(1, 0, 0), y(0, 1, 0);
    EXPECT_EQ(x * y, Vect3<double>(0, 0, 1));
    EXPECT_DOUBLE_EQ(Vect3<double>(1, 2, 3).Scalar(Vect3<short>(1, 1, 1)), 6.0);
    const Vect3<double> s = Vect3<double>(0, 0, 2).ToSpherical();
    EXPECT_DOUBLE_EQ(s.data[0], 2.0);
    // A vector along z gives Pi / 2 here, not 0, so this component is not the angle from the z
    // axis.
    EXPECT_DOUBLE_EQ(s.data[2], Pi / 2);
    EXPECT_DOUBLE_EQ(x.GetAngle(y), Pi / 2);
    EXPECT_DOUBLE_EQ(Vect3<double>(3, 4, 12).Projection(2), 5.0);
}

TEST(BasicVect, LoadStopsAtLastDelimiter)
{
    Vect3<double> v(7, 7, 7);
    char text[] = "1 2";
    v.Load(text, "%lf", ' ');
    // The text has two numbers, so the third component keeps its 7.
    EXPECT_EQ(v, Vect3<double>(1, 2, 7));
}

TEST(BasicVect, LoadOfIntegersOutsideTheRangeStoresZero)
{
    Vect3<int> v(7, 7, 7);
    // 4294967298 is 2^32 + 2 and would wrap to 2 in 32 bits; 0 is stored instead.
    char text[] = "4294967298/ -12/-99999999999";
    v.Load(text, "%d", '/');
    EXPECT_EQ(v, Vect3<int>(0, -12, 0));
    char partial[] = "5//x";
    v.Load(partial, "%d", '/');
    EXPECT_EQ(v, Vect3<int>(5, 0, 0));
}

TEST(BasicVect, FromStringCutsTheText)
{
    Vect3<int> v;
    // This must be a writable array, because FromString puts terminators into it.
    char text[] = "1.9,,-2.7 3";
    EXPECT_EQ(v.FromString(text, ", "), 3u);
    EXPECT_EQ(v, Vect3<int>(1, -2, 3));
    EXPECT_EQ(std::strlen(text), 3u); // "1.9" then a terminator
}

TEST(Matc3, RotationSignConvention)
{
    Matc3<double> m(AxisZ, Pi / 2);
    const Vect3<double> r = m * Vect3<double>(1, 0, 0);
    EXPECT_NEAR(r.data[0], 0.0, 1e-15);
    // A positive angle about z takes x to -y.
    EXPECT_NEAR(r.data[1], -1.0, 1e-15);
    Matc3<double> id;
    id.Rotation(AxisEnd, 1.234);
    Matc3<double> u;
    u.Unity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(id.Data(i, j), u.Data(i, j));
}

TEST(Matc3, InPlaceProducts)
{
    Matc3<double> a, b;
    a.Set(1, 2, 0, 0, 1, 0, 0, 0, 1);
    b.Set(1, 0, 0, 3, 1, 0, 0, 0, 1);
    Matc3<double> left(a), right(a);
    left.LeftInPlace(b);   // a x b
    right.RightInPlace(b); // b x a
    // In a x b this element is 1 * 1 + 2 * 3 = 7; in b x a it would be 1, so it tells the two
    // orders apart.
    EXPECT_EQ(left.Data(0, 0), 7.0);
    EXPECT_EQ(right.Data(1, 1), 7.0);
}

TEST(Matc4, FromStringAndDecrement)
{
    Matc4<int> m;
    char text[] = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
    EXPECT_EQ(m.FromString(text, " "), 16u);
    m.Decrement();
    EXPECT_EQ(m.GetLA(0), 0);
    EXPECT_EQ(m.Data(3, 3), 15);
}

TEST(Complex, Arithmetic)
{
    Complex a(1, 2), b(3, -1);
    // (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i.
    Complex c = a * b;
    EXPECT_EQ(c.re, 5.0);
    EXPECT_EQ(c.im, 5.0);
    EXPECT_EQ(a.modSquared(), 5.0);
    Complex m = a.MultIm(3);
    EXPECT_EQ(m.im, 6.0);
    EXPECT_EQ(a.im, 2.0);
    Complex r = (a *= 2.0);
    EXPECT_EQ(r.re, 2.0);
    EXPECT_EQ(a.re, 2.0);
    EXPECT_EQ(sizeof(Complex), 2 * sizeof(double));
}

TEST(Vect6, PosAndVel)
{
    Vect6<int> v(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(v.GetPos(), Vect3<int>(1, 2, 3));
    EXPECT_EQ(v.GetVel(), Vect3<int>(4, 5, 6));
    Vect4<int> a(1, 2, 3, 4), b(1, 2, 4, 0);
    // The third components, 3 and 4, decide before the fourth ones are compared.
    EXPECT_TRUE(a < b);
    EXPECT_EQ(a.Scalar(b), 17);
}
