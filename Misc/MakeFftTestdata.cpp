// Writes the transform check's data set: 32 x 64 x 64 complex values in
// [-1, 1), the same on every machine (a fixed seed and a generator of our
// own), in the line format of the check's dumps, with enough digits to read
// back exactly.
//
// Usage: fftdata <output file>

#include <cstdint>
#include <cstdio>

namespace {

// xorshift64*: 53 random bits become a double in [-1, 1).
class Generator {
public:
    explicit Generator(uint64_t seed) : state(seed) {}
    double Next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const uint64_t bits = (state * 2685821657736338717ull) >> 11;
        return static_cast<double>(bits) / 4503599627370496.0 - 1.0;
    }

private:
    uint64_t state;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s <output file>\n", argv[0]);
        return 1;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) {
        std::fprintf(stderr, "fftdata: Cannot open file %s.\n", argv[1]);
        return 1;
    }
    Generator g(20240611ull);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 64; ++y)
            for (int z = 0; z < 64; ++z) {
                const double re = g.Next();
                const double im = g.Next();
                std::fprintf(f, "%4d%4d%4d%25.16e%25.16e\n", x, y, z, re, im);
            }
    const bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "fftdata: Cannot write file %s.\n", argv[1]);
    return ok ? 0 : 1;
}
