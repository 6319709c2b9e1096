#ifndef TESTS_GOLDEN_CORPUS_H
#define TESTS_GOLDEN_CORPUS_H

// The golden corpus (tests/golden/corpus.txt): construction strings with
// their limits, read by the tests that build them.
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/util/TestUtil.h"

namespace corpus {

struct Entry {
    int line;  // in corpus.txt
    int limit; // the limits are -limit..limit on every axis
    std::string text;
};

inline void PrintTo(const Entry& e, std::ostream* os) { *os << "corpus.txt:" << e.line << ": " << e.text; }

inline std::vector<Entry> ReadCorpus()
{
    std::vector<Entry> entries;
    std::istringstream in(testutil::ReadFile(std::string(DDA_SOURCE_DIR) + "/tests/golden/corpus.txt"));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        entries.push_back({n, std::atoi(line.substr(0, tab).c_str()), line.substr(tab + 1)});
    }
    return entries;
}

// The figures' files are named relative to the programs' run directory.
inline std::string RunDir() { return std::string(DDA_DATA_DIR) + "/../run"; }

} // namespace corpus

#endif
