/*
 * Answers each query through the shell routines shared with the ellipsoid, passing R for all three
 * semiaxes.
 */
#include "shapegen/Targets/Ball.h"

REGISTER_FIGURE(Ball)

bool Ball::IsPointInside(const Vect3<double>& p) const
{
    const double R = param[Radius];
    return InShell(p, R, R, R, param[Thickness]);
}

bool Ball::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    const double R = param[Radius];
    ShellExtent(R, R, R, param[Thickness], lo, hi);
    return true;
}

bool Ball::RowSpan(int x, int y, int& z0, int& z1) const
{
    const double R = param[Radius];
    return ShellRowSpan(R, R, R, param[Thickness], x, y, z0, z1);
}

bool Ball::ConvexAlongRows() const
{
    // Turning a ball changes nothing, so under the centre rule an uncut solid one qualifies
    // whatever its rotation. Every other case is left to the inherited check.
    if (siteRule == SitesCentre && param[Thickness] < 0.0001 && cutSign == SignDoesntMatter) return true;
    return SolidConvexAlongRows(param[Thickness]);
}

bool Ball::RowRunGuess(int x, int y, int& z0, int& z1) const
{
    const double R = param[Radius];
    return ShellRunGuess(R, R, R, param[Thickness], x, y, z0, z1);
}
