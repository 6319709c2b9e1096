// The batch program: runs its self-checks against the data directory and
// reports each as Ok or Bad. Without arguments the data directory is
// "../Misc/" (relative to the working directory); one argument names
// another one. The exit status is 1 when a check is Bad, else 0.

#include <cstdio>
#include <string>

#include "targetpool/Tests/TestGpfaftFftEngine.h"
#include "targetpool/Tests/TestParser.h"

namespace {

typedef bool (*TestFunction)(const char* prefix);

// The target pool, then the transform check.
const TestFunction tests[] = {TestParser, TestGpfaftFftEngine};

} // namespace

int main(int argc, char** argv)
{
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
    return allOk ? 0 : 1;
}
