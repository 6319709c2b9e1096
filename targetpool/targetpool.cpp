// The batch program: runs its self-checks against the data directory and
// reports each as Ok or Bad. Without arguments the data directory is
// "../Misc/" (relative to the working directory); one argument names
// another one. The exit status is 1 when a check is Bad or an entry of the
// pool failed to parse, build or be written, else 0.

#include <cstdio>
#include <cstring>
#include <string>

#include "General/OutputFile.h"
#include "targetpool/Tests/TestGpfaftFftEngine.h"
#include "targetpool/Tests/TestParser.h"

namespace {

typedef bool (*TestFunction)(const char* prefix);

// The target pool, then the transform check.
const TestFunction tests[] = {TestParser, TestGpfaftFftEngine};

} // namespace

const char* const usage = "Usage: targetpool [DATA_DIRECTORY]   (default ../Misc/)\n"
                          "Builds every target listed in DATA_DIRECTORY/TestList.txt (lines STRING; NAME) and\n"
                          "writes its shape file and VTK series beside the list, then transforms\n"
                          "DATA_DIRECTORY/FftTestdata.txt and writes in.txt and ou.txt there.\n"
                          "Standard output gets one line per check (Test # 0: the pool, Test # 1: the\n"
                          "transform); the exit status is 1 when a check is Bad or an entry failed.\n";

int main(int argc, char** argv)
{
    // An interrupt during a write leaves the previous file, not a temporary one.
    RemoveTemporariesOnInterrupt();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc > 2) {
        std::fprintf(stderr, "Usage: %s [data directory]\n", argv[0]);
        return 1;
    }
    std::string prefix = "../Misc/";
    if (argc == 2) {
        prefix = argv[1];
        if (prefix.empty() || prefix.back() != '/') prefix += '/';
    }
    bool allOk = true;
    int i = 0;
    for (TestFunction test : tests) {
        const bool ok = test(prefix.c_str());
        std::printf("Test #%2d finished %s\n", i++, ok ? "Ok" : "Bad");
        std::fflush(stdout);
        allOk = allOk && ok;
    }
    return allOk && PoolFailures() == 0 ? 0 : 1;
}
