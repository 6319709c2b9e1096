/*
 * Runs a list of construction strings through one reused target and counts what goes wrong.
 * ReadPoolList turns the list into pairs of construction and output name; TestParser then resets,
 * parses, builds and saves the target for each pair, with SeriesName deriving the second output
 * name. The failure count is kept at file level, so PoolFailures has to be read after TestParser
 * returns.
 */
#include "targetpool/Tests/TestParser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "General/Definitions.h"
#include "General/TextInput.h"
#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"

namespace {

const char* OkBad(bool ok) { return ok ? "Ok" : "Bad"; }

size_t failures = 0;

} // namespace

std::string SeriesName(const std::string& output)
{
    // Only the last path component is cut, and a leading dot starts no
    // extension: ".out" and "../x.out" must not all become one unnamed series.
    const size_t slash = output.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    // The search starts one past the component's first character, which skips a leading dot. For
    // "../x.out" base is 3, the dot is found at 4 and the result is "../x".
    const size_t dot = output.find('.', base + 1);
    if (base >= output.size() || dot == std::string::npos) return output;
    return output.substr(0, dot);
}

namespace {

} // namespace

std::vector<PoolEntry> ReadPoolList(FILE* f)
{
    std::vector<PoolEntry> pool;
    LineReader reader(f);
    std::string line;
    for (;;) {
        const LineReader::Status st = reader.Next(line, 255);
        if (st == LineReader::LineEnd) break;
        if (st == LineReader::LineCapped) {
            std::fprintf(stderr, "TestParser. The list is larger than %zu bytes; reading stopped.\n", reader.SizeCap());
            break;
        }
        const size_t lineNumber = reader.LineNumber();
        // This test has to come before the copy below, whose buffer holds 255 characters and the
        // terminating null.
        if (st == LineReader::LineTooLong) {
            // A longer line is dropped whole instead of being read as lines of its own.
            std::fprintf(stderr, "TestParser. Line %zu is longer than 255 characters; skipped.\n", lineNumber);
            continue;
        }
        char buffer[256];
        std::memcpy(buffer, line.c_str(), line.size() + 1);
        trim(buffer);
        // An empty line ends the list as well, so entries after it are not read.
        if (std::strlen(buffer) < 2) break;
        if (buffer[0] == '#') continue;
        if (buffer[0] == '@') break;

        const char* semicolon = std::strchr(buffer, ';');
        // Without a semicolon the name points at the terminating null, so the two scans below stop
        // at once and give length 0.
        const char* name = semicolon != nullptr ? semicolon + 1 : buffer + std::strlen(buffer);
        while (*name == ' ' || *name == '\t') ++name;
        const size_t nameLength = std::strcspn(name, " \t\r");
        if (semicolon == nullptr || nameLength == 0) {
            std::fprintf(stderr, "TestParser. Line %zu has no output file name; skipped.\n", lineNumber);
            continue;
        }
        // "X(4); a.out note" gives "X(4);" and "a.out": the cut excludes the semicolon, so it is
        // put back.
        pool.emplace_back(std::string(buffer, static_cast<size_t>(semicolon - buffer)) + ";",
                          std::string(name, nameLength));
    }
    return pool;
}

size_t PoolFailures() { return failures; }

// The result covers only the list and the output files. An entry that fails to parse shows up in
// PoolFailures alone, and an unopened list leaves that count at 0, so a caller needs both.
bool TestParser(const char* prefix)
{
    const std::string dir(prefix);
    failures = 0;
    const std::string listName = dir + "TestList.txt";
    PathKind kind = PathMissing;
    FILE* f = OpenRegularFile(listName.c_str(), kind);
    if (f == nullptr) {
        if (kind != PathMissing)
            ReportNotRegular("TestParser", listName.c_str(), kind);
        else
            std::fprintf(stderr, "TestParser. Cannot open pool list %s: %s.\n", listName.c_str(), std::strerror(errno));
        return false;
    }
    const std::vector<PoolEntry> pool = ReadPoolList(f);
    std::fclose(f);
    std::fprintf(stderr, "There are %zu tests in a pool.\n", pool.size());

    ConstructTarget target(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    size_t passed = 0;
    bool written = true; // every output was written whole
    for (const PoolEntry& entry : pool) {
        const std::string& construction = entry.first;
        const std::string& output = entry.second;
        // The target is shared by all entries, so each one starts with a reset.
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
        // Both saves are tried even after a failed build.
        const bool saved = target.Save((dir + output).c_str());
        std::fprintf(stderr, "Target saved %s\n", OkBad(saved));
        const bool exported = target.SaveVtr(dir + SeriesName(output));
        std::fprintf(stderr, "Target saved as Vtr %s\n", OkBad(exported));
        written = written && saved && exported;
        // An entry adds at most one failure, however many steps failed. One that was built but not
        // saved counts both as passed and as failed.
        if (!built || !saved || !exported) ++failures;
    }
    std::fprintf(stderr, "There were %zu tests in pool. %zu passed Ok.\n", pool.size(), passed);
    // Outputs that could not be written make the pool Bad (the previous
    // files are still there).
    return written;
}
