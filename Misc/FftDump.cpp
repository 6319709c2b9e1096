/*
 * Reads a dump in two steps, because an element's place in the arrays depends on extents known
 * only after the last line. The first step parses the lines into a list and raises the extents to
 * fit the indices; the second, with the file closed, places the values.
 */
#include "Misc/FftDump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "General/TextInput.h"

bool ReadFftDump(const char* path, FftDump& d)
{
    PathKind kind = PathMissing;
    FILE* f = OpenRegularFile(path, kind);
    if (f == nullptr) {
        if (kind == PathMissing)
            std::fprintf(stderr, "fftcompare: Cannot open file %s.\n", path);
        else
            std::fprintf(stderr, "fftcompare: Cannot read %s: it is %s.\n", path, PathKindText(kind));
        return false;
    }
    struct Line {
        int x, y, z;
        double re, im;
    };
    std::vector<Line> lines;
    LineReader reader(f);
    std::string text;
    LineReader::Status st = reader.Next(text, 255); // the label
    // The label may be too long, since its text is not used; an element line may not.
    bool ok = st == LineReader::LineRead || st == LineReader::LineTooLong;
    while (ok) {
        st = reader.Next(text, 255);
        if (st == LineReader::LineEnd) break;
        const size_t number = reader.LineNumber();
        if (st == LineReader::LineRead && text.empty()) break;
        Line l;
        char re[26] = {0}, im[26] = {0};
        const char* buffer = text.c_str();
        if (st != LineReader::LineRead || std::sscanf(buffer, "%4d%4d%4d", &l.x, &l.y, &l.z) != 3 || text.size() < 61 ||
            l.x < 0 || l.y < 0 || l.z < 0 || l.x >= 4096 || l.y >= 4096 || l.z >= 4096) {
            if (st == LineReader::LineCapped)
                std::fprintf(stderr, "fftcompare: %s is larger than %zu bytes.\n", path, reader.SizeCap());
            else
                std::fprintf(stderr, "fftcompare: Cannot read line %zu of %s.\n", number, path);
            ok = false;
            break;
        }
        // The indices fill 3 x 4 = 12 columns and each number 25, so the second starts at 37. The
        // arrays' 26th byte stays zero and ends the text.
        std::memcpy(re, buffer + 12, 25);
        std::memcpy(im, buffer + 37, 25);
        l.re = LeadingNumber(re);
        l.im = LeadingNumber(im);
        // Extents only grow from what d already holds, so the caller must pass a fresh FftDump.
        for (int a = 0; a < 3; ++a) {
            const int v = a == 0 ? l.x : a == 1 ? l.y : l.z;
            if (v + 1 > d.n[a]) d.n[a] = v + 1;
        }
        lines.push_back(l);
    }
    std::fclose(f);
    if (!ok) return false;
    const size_t total = static_cast<size_t>(d.n[0]) * d.n[1] * d.n[2];
    // Tested before allocating: a lone element 4095 4095 4095 would otherwise ask for 4096^3
    // values.
    if (lines.empty() || lines.size() != total) {
        std::fprintf(stderr, "fftcompare: %s does not hold a whole array.\n", path);
        return false;
    }
    d.re.assign(total, 0);
    d.im.assign(total, 0);
    std::vector<bool> seen(total, false);
    for (const Line& l : lines) {
        const size_t i = l.x + static_cast<size_t>(d.n[0]) * (l.y + static_cast<size_t>(d.n[1]) * l.z);
        // With the count equal to the total and no element repeated, none can be absent.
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
