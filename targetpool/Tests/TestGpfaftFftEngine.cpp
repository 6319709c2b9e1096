#include "targetpool/Tests/TestGpfaftFftEngine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "General/OutputFile.h"
#include "General/Scaner.h"
#include "General/TextInput.h"
#include "fftkit/AbstractFftEngine.h"

namespace {

const int nx = 16, ny = 32, nz = 32; // the array is twice these
const int lineCount = 2 * nx * 2 * ny * 2 * nz;

} // namespace

bool ReadTransformData(FILE* f, Array3F<Complex>& a)
{
    LineReader reader(f);
    std::string text;
    for (int line = 1; line <= lineCount; ++line) {
        const LineReader::Status st = reader.Next(text, 255);
        if (st == LineReader::LineEnd || st == LineReader::LineCapped) {
            std::fprintf(stderr, "TestGpfaftFftEngine - FftTestdata.txt ends before line %d of %d.\n", line, lineCount);
            return false;
        }
        const char* buffer = text.c_str();
        int x = 0, y = 0, z = 0;
        // A line that ends within the index columns holds no value.
        if (st == LineReader::LineTooLong || text.size() <= 12 || std::sscanf(buffer, "%4d%4d%4d", &x, &y, &z) != 3) {
            std::fprintf(stderr, "TestGpfaftFftEngine - Cannot read line %d of FftTestdata.txt.\n", line);
            return false;
        }
        if (x < 0 || x >= 2 * nx || y < 0 || y >= 2 * ny || z < 0 || z >= 2 * nz) {
            std::fprintf(stderr, "TestGpfaftFftEngine - Indices %d %d %d out of range in line %d of FftTestdata.txt.\n",
                         x, y, z, line);
            return false;
        }
        const double re = Scaner::ScanReal(buffer + 12, 25);
        const double im = text.size() > 37 ? Scaner::ScanReal(buffer + 37, 25) : 0.0;
        // A value that is not a number would pass through the transform and
        // make every output element NaN: the check cannot be Ok with it.
        if (!std::isfinite(re) || !std::isfinite(im)) {
            std::fprintf(stderr, "TestGpfaftFftEngine - Line %d of FftTestdata.txt holds a value that is not finite.\n",
                         line);
            return false;
        }
        a.Value(x, y, z).set(re, im);
    }
    return true;
}

namespace {

// The dump format of PrintTest into out; false once out could not be
// written.
bool Dump(TextBuffer& out, const char* label, Array3F<Complex>& a, int nx_, int ny_, int nz_)
{
    out.Put(label);
    out.Put('\n');
    for (int x = 0; x < nx_; ++x)
        for (int y = 0; y < ny_; ++y)
            for (int z = 0; z < nz_; ++z) {
                const Complex& c = a.Value(x, y, z);
                // "%4d%4d%4d%25.16e%25.16e\n"; an index too wide for its
                // column keeps a blank before it.
                out.PutInt(x, 4);
                out.PutIntColumn(y, 4);
                out.PutIntColumn(z, 4);
                out.PutExponent(c.re, 25, 16);
                out.PutExponent(c.im, 25, 16);
                out.Put('\n');
                if (!out.Spill()) return false;
            }
    out.Put('\n');
    return out.Flush();
}

// Writes one dump file whole or leaves the previous one; the two messages
// name the dump as the check always has.
bool WriteDump(const std::string& path, const char* label, Array3F<Complex>& a, const char* file)
{
    OutputFile out;
    if (!out.Open(path)) {
        std::fprintf(stderr, "TestGpfaftFftEngine - Cannot open %s file: %s.\n", file, out.Reason().c_str());
        return false;
    }
    if (!Dump(out, label, a, 2 * nx, 2 * ny, 2 * nz) || !out.Close()) {
        std::fprintf(stderr, "TestGpfaftFftEngine - Cannot write %s file: %s.\n", file, out.Reason().c_str());
        return false;
    }
    return true;
}

} // namespace

void PrintTest(FILE* f, const char* label, Array3F<Complex>& a, int nx_, int ny_, int nz_)
{
    StreamBuffer out(f);
    Dump(out, label, a, nx_, ny_, nz_);
}

bool TestGpfaftFftEngine(const char* prefix)
{
    const std::string dir = prefix;
    Array3F<Complex> a;
    if (a.Dimension(2 * nx, 2 * ny, 2 * nz) == nullptr) return false;
    PathKind kind = PathMissing;
    const std::string dataName = dir + "FftTestdata.txt";
    FILE* f = OpenRegularFile(dataName.c_str(), kind);
    if (f == nullptr) {
        if (kind != PathMissing)
            ReportNotRegular("TestGpfaftFftEngine", dataName.c_str(), kind);
        else
            std::fprintf(stderr, "TestGpfaftFftEngine - Cannot open %s: %s.\n", dataName.c_str(), std::strerror(errno));
        return false;
    }
    const bool read = ReadTransformData(f, a);
    std::fclose(f);
    if (!read) return false;

    if (!WriteDump(dir + "in.txt", "Input", a, "in.txt")) return false;

    AbstractFftEngine* engine = AbstractFftEngine::GetEngine(FftMethod_GPFAFT);
    if (engine == nullptr) return false;
    engine->DoFFT(a.GetData(), 2 * nx, 2 * ny, 2 * nz, FftForward);

    if (!WriteDump(dir + "ou.txt", "Output", a, "on.txt")) return false;
    // Finite data can still overflow.
    const Complex* c = a.GetData();
    for (int i = 0; i < lineCount; ++i)
        if (!std::isfinite(c[i].re) || !std::isfinite(c[i].im)) {
            std::fprintf(stderr, "TestGpfaftFftEngine - The transform gives values that are not finite.\n");
            return false;
        }
    return true;
}
