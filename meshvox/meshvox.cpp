// Converts one OBJ model into a shape file:
//   meshvox [INPUT.obj [OUTPUT.txt [SCALE]]]
// Without arguments it reads ../Misc/test.obj and writes ../Misc/test.txt.
// SCALE multiplies the model's coordinates before the lattice is made. The
// exit status is 1 when the model cannot be read, gives no face or no
// dipole, or the shape file cannot be written.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "General/OutOfMemory.h"
#include "General/OutputFile.h"
#include "General/TextInput.h"
#include "meshconv/VisualFileObj.h"

namespace {

const char* const defaultInput = "../Misc/test.obj";
const char* const defaultOutput = "../Misc/test.txt";

bool ParseScale(const char* text, double& scale)
{
    bool outOfRange = false;
    const char* end = ReadNumber(text, scale, &outOfRange);
    return end != nullptr && *end == '\0' && !outOfRange && std::isfinite(scale) && scale > 0.0;
}

} // namespace

const char* const usage =
    "Usage: meshvox [INPUT.obj [OUTPUT.txt [SCALE]]]   (defaults ../Misc/test.obj, ../Misc/test.txt, 1)\n"
    "Voxelizes a closed OBJ model into a shape file. SCALE multiplies the model's\n"
    "coordinates before sampling, and samples lie 1.1 apart: one dipole per\n"
    "1.1/SCALE model units, SCALE/1.1 dipoles per model unit.\n";

namespace {

int Run(int argc, char** argv)
{
    // An interrupt during a write leaves the previous file, not a temporary one.
    RemoveTemporariesOnInterrupt();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc > 4) {
        std::fprintf(stderr, "Usage: meshvox [INPUT.obj [OUTPUT.txt [SCALE]]]\n");
        return 1;
    }
    const std::string input = argc > 1 ? argv[1] : defaultInput;
    const std::string output = argc > 2 ? argv[2] : defaultOutput;
    double scale = 1.0;
    if (argc > 3 && !ParseScale(argv[3], scale)) {
        std::fprintf(stderr, "meshvox. The scale %s is not a positive number.\n", argv[3]);
        return 1;
    }

    VisualFileObj* model = new VisualFileObj;
    int status = 0;
    if (!model->Read(input)) {
        std::fprintf(stderr, "Cannot load obj file %s.\n", input.c_str());
        status = 1;
    } else if (model->face.empty()) {
        std::fprintf(stderr, "meshvox. The model %s has no face; nothing written.\n", input.c_str());
        status = 1;
    } else {
        if (scale != 1.0) model->Scale(scale);
        const bool written = model->VoxlatWrite(output);
        std::fprintf(stderr, "Output file written %s.\n", written ? "Ok" : "Bad");
        if (!written) {
            status = 1;
        } else if (model->GetIxyzSize() == 0) {
            std::fprintf(stderr, "meshvox. The model %s gives no dipole at scale %g; %s holds none.\n", input.c_str(),
                         scale, output.c_str());
            status = 1;
        }
    }
    delete model;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    return RunReportingOutOfMemory("meshvox", 1, [&] { return Run(argc, argv); });
}
