#include "meshconv/SolidAngle.h"

#include <cmath>

#include "General/Definitions.h"

Vect3<double> PolygonNormal(size_t n, const std::vector<Vect3<double>>& v)
{
    Vect3<double> sum;
    for (size_t j = 2; j < n; ++j) sum += (v[j - 1] - v[0]) * (v[j] - v[0]);
    return sum / std::sqrt(sum.ModSquared());
}

double PolygonSolidAngle(size_t n, const std::vector<Vect3<double>>& v, const Vect3<double>& p)
{
    if (n <= 2) return 0.0;
    Vect3<double> plane;
    for (size_t j = 2; j < n; ++j) plane += (v[j - 1] - v[0]) * (v[j] - v[0]);
    const double length = std::sqrt(plane.ModSquared());
    if (length == 0.0) return 0.0; // no area, no direction: it subtends nothing
    plane /= length;

    Vect3<double> a = v[n - 1] - v[0];
    Vect3<double> r1;
    double area = 0.0;
    for (size_t j = 0; j < n; ++j) {
        const size_t jn = (j + 1) % n;
        r1 = v[j] - p;
        const Vect3<double> b = v[jn] - v[j];
        const Vect3<double> normal1 = a * r1;
        const Vect3<double> normal2 = r1 * b;
        const double lengths = std::sqrt(normal1.ModSquared()) * std::sqrt(normal2.ModSquared());
        // p on the line of an edge or at a corner lies in the polygon's plane:
        // seen edge-on, the polygon subtends nothing.
        if (lengths == 0.0) return 0.0;
        double cosine = normal1.Scalar(normal2) / lengths;
        // Rounding may carry the cosine just beyond +-1.
        if (cosine > 1.0) cosine = 1.0;
        if (cosine < -1.0) cosine = -1.0;
        const double angle = std::acos(cosine);
        const double s = b.Scalar(a * plane);
        area += s > 0.0 ? Pi - angle : Pi + angle;
        a = -b;
    }
    area -= static_cast<double>(n - 2) * Pi;
    return plane.Scalar(r1) > 0.0 ? -area : area;
}
