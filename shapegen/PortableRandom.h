#ifndef SHAPEGEN_PORTABLERANDOM_H
#define SHAPEGEN_PORTABLERANDOM_H

#include <cmath>
#include <cstdint>
#include <random>

#include "General/Vect3.h"

// Random numbers that are the same on every platform for a given seed: the
// engine is std::mt19937_64, whose sequence the C++ standard fixes, and the
// distributions are written here (the standard library's distributions
// differ between implementations). Used by the aggregate and granule
// generators, whose results a seed must repeat.
class PortableRandom {
public:
    explicit PortableRandom(std::uint64_t seed) : engine(seed) {}

    // A seed for a run that was given none, from the system's entropy.
    static std::uint64_t FreshSeed()
    {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
    }

    // Uniform in [0, 1), 53 random bits.
    double Uniform() { return static_cast<double>(engine() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in 0 to n - 1 (n > 0), without the bias of a plain modulo.
    std::uint64_t Index(std::uint64_t n)
    {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t v;
        do v = engine();
        while (v >= limit);
        return v % n;
    }

    // Standard normal, by the Box-Muller transform (one value per call).
    double Normal()
    {
        const double u = 1.0 - Uniform(); // (0, 1]
        const double v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * Pi * v);
    }

    // A unit vector uniform on the sphere.
    Vect3<double> Direction()
    {
        const double z = 2.0 * Uniform() - 1.0;
        const double phi = 2.0 * Pi * Uniform();
        const double s = std::sqrt(std::fmax(0.0, 1.0 - z * z));
        return Vect3<double>(s * std::cos(phi), s * std::sin(phi), z);
    }

    // A rotation uniform over all rotations, as a unit quaternion (w, x, y, z).
    void Rotation(double q[4])
    {
        const double u1 = Uniform(), u2 = 2.0 * Pi * Uniform(), u3 = 2.0 * Pi * Uniform();
        const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
        q[0] = a * std::cos(u2);
        q[1] = a * std::sin(u2);
        q[2] = b * std::cos(u3);
        q[3] = b * std::sin(u3);
    }

    static constexpr double Pi = 3.14159265358979323846;

private:
    std::mt19937_64 engine;
};

#endif
