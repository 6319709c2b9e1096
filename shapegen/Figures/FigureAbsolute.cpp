#include "shapegen/Figures/FigureAbsolute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "General/Definitions.h"

FigureAbsolute::FigureAbsolute() : lastDipoleAngleIndex(-1), lastDipoleMaterial(1, 1, 1)
{
    for (size_t i = 0; i < 3; ++i) {
        paintLo[i] = -32768;
        paintHi[i] = 32767;
    }
}

FigureAbsolute::~FigureAbsolute() {}

void FigureAbsolute::Init() { Figure::Init(); }

static int LatticeCoordinate(double v);

void FigureAbsolute::PostInit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    // The scan asks for points from trunc(minn) to maxx only.
    for (size_t i = 0; i < 3; ++i) {
        paintLo[i] = std::max(-32768, LatticeCoordinate(std::floor(minn[i])) - 1);
        paintHi[i] = std::min(32767, LatticeCoordinate(std::ceil(maxx[i])) + 1);
    }
    BuildMe(minn, maxx);
}

bool FigureAbsolute::IsPointInside(const Vect3<short int>& point)
{
    const auto it = myDipoles.find(DipoleIndexed(point));
    if (it == myDipoles.end()) {
        lastDipoleAngleIndex = -1;
        lastDipoleMaterial = material;
        return false;
    }
    lastDipoleAngleIndex = it->GetIndex();
    lastDipoleMaterial = it->GetMaterial();
    return true;
}

const char* FigureAbsolute::ProcessOperator(const char* text)
{
    const std::string keyword(text, std::strcspn(text, "(,)"));
    const bool known = keyword == StringShiftA || keyword == StringShiftB || keyword == StringRotate ||
                       keyword == StringCompose || keyword == StringCut;
    std::fprintf(stderr, "%s\n", text);
    if (known)
        std::fprintf(stderr, "FigureAbsolute::ProcessOperator. Syntax error. ShiftA, ShiftB, Rotate, Cut and Compose "
                             "cannot be applied to Absolute targets.\n");
    else
        std::fprintf(stderr, "FigureAbsolute::ProcessOperator. Invalid keyword %s.\n", keyword.c_str());
    return nullptr;
}

bool FigureAbsolute::IsPointInsideLimits(const Vect3<double>& point, const Vect3<double>& minn,
                                         const Vect3<double>& maxx)
{
    for (size_t i = 0; i < 3; ++i)
        if (!(minn[i] < point[i] && point[i] < maxx[i])) return false;
    return true;
}

// Truncation toward zero into the lattice's 16-bit range.
static int LatticeCoordinate(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int>(v);
}

template <class Accept>
void FigureAbsolute::Paint(const Vect3<double>& center, double radius, const Vect3<unsigned char>& mat,
                           short int angleIndex, Accept accept)
{
    const double t = radius + 0.5;
    int lo[3], hi[3];
    for (size_t i = 0; i < 3; ++i) {
        lo[i] = std::max(LatticeCoordinate(center[i] - t), paintLo[i]);
        hi[i] = std::min(LatticeCoordinate(center[i] + t), paintHi[i]);
    }
    const double r2 = radius * radius;
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) {
                const Vect3<double> p(x, y, z);
                if (radius < 0 || (p - center).ModSquared() > r2 || !accept(p)) continue;
                const Vect3<short int> q(static_cast<short int>(x), static_cast<short int>(y),
                                         static_cast<short int>(z));
                const DipoleIndexed d(q, angleIndex, mat);
                myDipoles.erase(d);
                myDipoles.insert(d);
            }
}

void FigureAbsolute::Circulate(const Vect3<double>& center, double radius)
{
    Paint(center, radius, Vect3<unsigned char>(1, 1, 1), -1, [](const Vect3<double>&) { return true; });
}

void FigureAbsolute::Circulate(const Vect3<double>& center, double radius, const Vect3<double>& minn,
                               const Vect3<double>& maxx, const Vect3<unsigned char>& mat, short int angleIndex)
{
    Paint(center, radius, mat, angleIndex, [&](const Vect3<double>& p) { return IsPointInsideLimits(p, minn, maxx); });
}
