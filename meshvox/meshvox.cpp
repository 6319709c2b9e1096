// Converts one OBJ model into a shape file:
//   meshvox [INPUT.obj [OUTPUT.txt [SCALE]]]
// Without arguments it reads ../Misc/test.obj and writes ../Misc/test.txt.
// SCALE multiplies the model's coordinates before the lattice is made.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "meshconv/VisualFileObj.h"

namespace {

const char* const defaultInput = "../Misc/test.obj";
const char* const defaultOutput = "../Misc/test.txt";

bool ParseScale(const char* text, double& scale)
{
    char* end = nullptr;
    errno = 0;
    scale = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(scale) && scale > 0.0;
}

} // namespace

int main(int argc, char** argv)
{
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
    if (model->Read(input)) {
        if (scale != 1.0) model->Scale(scale);
        const bool written = model->VoxlatWrite(output);
        std::fprintf(stderr, "Output file written %s.\n", written ? "Ok" : "Bad");
        if (!written) status = 1;
    } else {
        std::fprintf(stderr, "Cannot load obj file %s.\n", input.c_str());
        status = 1;
    }
    delete model;
    return status;
}
