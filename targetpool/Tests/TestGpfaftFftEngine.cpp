#include "targetpool/Tests/TestGpfaftFftEngine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "General/Scaner.h"
#include "fftkit/AbstractFftEngine.h"

namespace {

const int nx = 16, ny = 32, nz = 32; // the array is twice these
const int lineCount = 2 * nx * 2 * ny * 2 * nz;

// Reads the data lines into a; false with a message naming the first line
// that is missing, unreadable or outside the array.
bool ReadData(FILE* f, Array3F<Complex>& a)
{
    char buffer[256];
    for (int line = 1; line <= lineCount; ++line) {
        if (std::fgets(buffer, sizeof(buffer), f) == nullptr) {
            std::fprintf(stderr, "TestGpfaftFftEngine - FftTestdata.txt ends before line %d of %d.\n", line, lineCount);
            return false;
        }
        size_t length = std::strlen(buffer);
        const bool whole = (length > 0 && buffer[length - 1] == '\n') || std::feof(f);
        while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) buffer[--length] = '\0';
        int x = 0, y = 0, z = 0;
        // A longer line would be read in pieces as several lines; a line that
        // ends within the index columns holds no value.
        if (!whole || length <= 12 || std::sscanf(buffer, "%4d%4d%4d", &x, &y, &z) != 3) {
            std::fprintf(stderr, "TestGpfaftFftEngine - Cannot read line %d of FftTestdata.txt.\n", line);
            return false;
        }
        if (x < 0 || x >= 2 * nx || y < 0 || y >= 2 * ny || z < 0 || z >= 2 * nz) {
            std::fprintf(stderr, "TestGpfaftFftEngine - Indices %d %d %d out of range in line %d of FftTestdata.txt.\n",
                         x, y, z, line);
            return false;
        }
        const double re = Scaner::ScanReal(buffer + 12, 25);
        const double im = length > 37 ? Scaner::ScanReal(buffer + 37, 25) : 0.0;
        a.Value(x, y, z).set(re, im);
    }
    return true;
}

bool WriteDump(const std::string& path, const char* label, Array3F<Complex>& a, const char* failure)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::fprintf(stderr, "%s", failure);
        return false;
    }
    PrintTest(f, label, a, 2 * nx, 2 * ny, 2 * nz);
    std::fclose(f);
    return true;
}

} // namespace

void PrintTest(FILE* f, const char* label, Array3F<Complex>& a, int nx_, int ny_, int nz_)
{
    std::fprintf(f, "%s\n", label);
    for (int x = 0; x < nx_; ++x)
        for (int y = 0; y < ny_; ++y)
            for (int z = 0; z < nz_; ++z) {
                const Complex& c = a.Value(x, y, z);
                std::fprintf(f, "%4d%4d%4d%25.16e%25.16e\n", x, y, z, c.re, c.im);
            }
    std::fprintf(f, "\n");
}

bool TestGpfaftFftEngine(const char* prefix)
{
    const std::string dir = prefix;
    Array3F<Complex> a;
    if (a.Dimension(2 * nx, 2 * ny, 2 * nz) == nullptr) return false;
    FILE* f = std::fopen((dir + "FftTestdata.txt").c_str(), "r");
    if (f == nullptr) {
        std::fprintf(stderr, "TestGpfaftFftEngine - Cannot open %sFftTestdata.txt: %s.\n", prefix,
                     std::strerror(errno));
        return false;
    }
    const bool read = ReadData(f, a);
    std::fclose(f);
    if (!read) return false;

    if (!WriteDump(dir + "in.txt", "Input", a, "TestGpfaftFftEngine - Cannot open in.txt file.\n")) return false;

    AbstractFftEngine* engine = AbstractFftEngine::GetEngine(FftMethod_GPFAFT);
    if (engine == nullptr) return false;
    engine->DoFFT(a.GetData(), 2 * nx, 2 * ny, 2 * nz, FftForward);

    return WriteDump(dir + "ou.txt", "Output", a, "TestGpfaftFftEngine - Cannot open on.txt file.\n");
}
