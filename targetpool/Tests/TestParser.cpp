#include "targetpool/Tests/TestParser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "General/Definitions.h"
#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"

namespace {

const char* OkBad(bool ok) { return ok ? "Ok" : "Bad"; }

size_t failures = 0;

} // namespace

std::vector<PoolEntry> ReadPoolList(FILE* f)
{
    std::vector<PoolEntry> pool;
    char buffer[256];
    int lineNumber = 0;
    while (mgets(buffer, sizeof(buffer), f) != nullptr) {
        ++lineNumber;
        const size_t length = std::strlen(buffer);
        if (length > 0 && buffer[length - 1] != '\n') {
            // The buffer is full or the file ends: a longer line is dropped
            // whole instead of being read as lines of its own.
            int c = std::fgetc(f);
            if (c != '\n' && c != EOF) {
                while ((c = std::fgetc(f)) != EOF && c != '\n') {
                }
                std::fprintf(stderr, "TestParser. Line %d is longer than 255 characters; skipped.\n", lineNumber);
                continue;
            }
        }
        trim(buffer);
        if (std::strlen(buffer) < 2) break;
        if (buffer[0] == '#') continue;
        if (buffer[0] == '@') break;

        const char* semicolon = std::strchr(buffer, ';');
        const char* name = semicolon != nullptr ? semicolon + 1 : buffer + std::strlen(buffer);
        while (*name == ' ' || *name == '\t') ++name;
        const size_t nameLength = std::strcspn(name, " \t");
        if (semicolon == nullptr || nameLength == 0) {
            std::fprintf(stderr, "TestParser. Line %d has no output file name; skipped.\n", lineNumber);
            continue;
        }
        pool.emplace_back(std::string(buffer, static_cast<size_t>(semicolon - buffer)) + ";",
                          std::string(name, nameLength));
    }
    return pool;
}

size_t PoolFailures() { return failures; }

bool TestParser(const char* prefix)
{
    const std::string dir(prefix);
    failures = 0;
    FILE* f = std::fopen((dir + "TestList.txt").c_str(), "r");
    if (f == nullptr) {
        std::fprintf(stderr, "TestParser. Cannot open pool list %sTestList.txt: %s.\n", prefix, std::strerror(errno));
        return false;
    }
    const std::vector<PoolEntry> pool = ReadPoolList(f);
    std::fclose(f);
    std::fprintf(stderr, "There are %zu tests in a pool.\n", pool.size());

    ConstructTarget target(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    size_t passed = 0;
    for (const PoolEntry& entry : pool) {
        const std::string& construction = entry.first;
        const std::string& output = entry.second;
        target.Reset();
        std::fprintf(stderr, "Target = %s started.\n", construction.c_str());
        bool ok = target.FromString(construction);
        std::fprintf(stderr, "Create = %s\n", OkBad(ok));
        if (!ok) {
            ++failures;
            continue;
        }
        const bool built = target.Build();
        std::fprintf(stderr, "Target built %s\n", OkBad(built));
        if (built) ++passed;
        const bool saved = target.Save((dir + output).c_str());
        std::fprintf(stderr, "Target saved %s\n", OkBad(saved));
        const bool exported = target.SaveVtr(dir + output.substr(0, output.find('.')));
        std::fprintf(stderr, "Target saved as Vtr %s\n", OkBad(exported));
        if (!built || !saved || !exported) ++failures;
    }
    std::fprintf(stderr, "There were %zu tests in pool. %zu passed Ok.\n", pool.size(), passed);
    return true;
}
