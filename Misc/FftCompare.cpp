// Checks the transform check's dumps against an independent transform: the
// input dump is transformed by direct sums along each axis in long double
// (exponent sign +, unscaled, as the check does) and compared with the
// output dump.
//
// Usage: fftcompare [input dump [output dump [tolerance]]]
// Defaults: ../Misc/in.txt, ../Misc/ou.txt and 1e-12 for the largest
// deviation relative to the largest output magnitude. Exit status 0 when
// the dumps agree, 1 when they do not, 2 when a dump cannot be read.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Dump {
    int n[3] = {0, 0, 0};
    std::vector<long double> re, im; // x fastest
};

// Reads a dump: the label line, then "x y z re im" lines up to the empty
// line or the end. The extents are the largest indices plus one; every
// element must be given.
bool ReadDump(const char* path, Dump& d)
{
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        std::fprintf(stderr, "fftcompare: Cannot open file %s.\n", path);
        return false;
    }
    struct Line {
        int x, y, z;
        double re, im;
    };
    std::vector<Line> lines;
    char buffer[256];
    bool ok = std::fgets(buffer, sizeof(buffer), f) != nullptr; // the label
    int number = 1;
    while (ok && std::fgets(buffer, sizeof(buffer), f) != nullptr) {
        ++number;
        if (buffer[0] == '\n' || buffer[0] == '\0') break;
        Line l;
        char re[26] = {0}, im[26] = {0};
        if (std::sscanf(buffer, "%4d%4d%4d", &l.x, &l.y, &l.z) != 3 || std::strlen(buffer) < 62 || l.x < 0 || l.y < 0 ||
            l.z < 0 || l.x >= 4096 || l.y >= 4096 || l.z >= 4096) {
            std::fprintf(stderr, "fftcompare: Cannot read line %d of %s.\n", number, path);
            ok = false;
            break;
        }
        std::memcpy(re, buffer + 12, 25);
        std::memcpy(im, buffer + 37, 25);
        l.re = std::strtod(re, nullptr);
        l.im = std::strtod(im, nullptr);
        for (int a = 0; a < 3; ++a) {
            const int v = a == 0 ? l.x : a == 1 ? l.y : l.z;
            if (v + 1 > d.n[a]) d.n[a] = v + 1;
        }
        lines.push_back(l);
    }
    std::fclose(f);
    if (!ok) return false;
    const size_t total = static_cast<size_t>(d.n[0]) * d.n[1] * d.n[2];
    if (lines.empty() || lines.size() != total) {
        std::fprintf(stderr, "fftcompare: %s does not hold a whole array.\n", path);
        return false;
    }
    d.re.assign(total, 0);
    d.im.assign(total, 0);
    std::vector<bool> seen(total, false);
    for (const Line& l : lines) {
        const size_t i = l.x + static_cast<size_t>(d.n[0]) * (l.y + static_cast<size_t>(d.n[1]) * l.z);
        if (seen[i]) {
            std::fprintf(stderr, "fftcompare: %s gives element %d %d %d twice.\n", path, l.x, l.y, l.z);
            return false;
        }
        seen[i] = true;
        d.re[i] = l.re;
        d.im[i] = l.im;
    }
    return true;
}

// Direct sums along one axis of extent n whose elements are stride apart.
void TransformAxis(Dump& d, int axis)
{
    const int n = d.n[axis];
    const size_t stride = axis == 0 ? 1 : axis == 1 ? d.n[0] : static_cast<size_t>(d.n[0]) * d.n[1];
    const long double twopi = 2.0L * 3.14159265358979323846264338327950288L;
    std::vector<long double> wr(n), wi(n), xr(n), xi(n);
    for (int m = 0; m < n; ++m) {
        wr[m] = std::cos(twopi * m / n);
        wi[m] = std::sin(twopi * m / n);
    }
    const size_t total = d.re.size();
    for (size_t start = 0; start < total; ++start) {
        // start is the first element of a line when its index along the axis is 0.
        if ((start / stride) % n != 0) continue;
        for (int j = 0; j < n; ++j) {
            xr[j] = d.re[start + j * stride];
            xi[j] = d.im[start + j * stride];
        }
        for (int k = 0; k < n; ++k) {
            long double sr = 0, si = 0;
            int m = 0;
            for (int j = 0; j < n; ++j) {
                sr += xr[j] * wr[m] - xi[j] * wi[m];
                si += xr[j] * wi[m] + xi[j] * wr[m];
                m += k;
                if (m >= n) m -= n;
            }
            d.re[start + k * stride] = sr;
            d.im[start + k * stride] = si;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 4) {
        std::fprintf(stderr, "Usage: %s [input dump [output dump [tolerance]]]\n", argv[0]);
        return 2;
    }
    const char* inPath = argc > 1 ? argv[1] : "../Misc/in.txt";
    const char* ouPath = argc > 2 ? argv[2] : "../Misc/ou.txt";
    const double tolerance = argc > 3 ? std::strtod(argv[3], nullptr) : 1e-12;
    Dump in, ou;
    if (!ReadDump(inPath, in) || !ReadDump(ouPath, ou)) return 2;
    if (in.n[0] != ou.n[0] || in.n[1] != ou.n[1] || in.n[2] != ou.n[2]) {
        std::fprintf(stderr, "fftcompare: the dumps have different extents.\n");
        return 2;
    }
    for (int axis = 0; axis < 3; ++axis) TransformAxis(in, axis);
    long double worst = 0, scale = 0;
    for (size_t i = 0; i < in.re.size(); ++i) {
        scale = std::fmax(scale, std::hypot(in.re[i], in.im[i]));
        worst = std::fmax(worst, std::hypot(ou.re[i] - in.re[i], ou.im[i] - in.im[i]));
    }
    const double relative = static_cast<double>(scale > 0 ? worst / scale : worst);
    const bool ok = relative <= tolerance;
    std::printf("%d x %d x %d: largest deviation %.3e, largest magnitude %.3e, relative %.3e: %s\n", in.n[0], in.n[1],
                in.n[2], static_cast<double>(worst), static_cast<double>(scale), relative, ok ? "Ok" : "Bad");
    return ok ? 0 : 1;
}
