#ifndef MISC_FFTDUMP_H
#define MISC_FFTDUMP_H

#include <vector>

// A dump of the transform check (its label line, then one line
// "%4d%4d%4d%25.16e%25.16e" per element, up to an empty line or the end).
struct FftDump {
    int n[3] = {0, 0, 0};            // extents: the largest indices plus one
    std::vector<long double> re, im; // x fastest
};

// Reads the dump at path; every element of the extents must be given once,
// each index below 4096. False with "fftcompare: ..." on standard error
// when the file cannot be opened, is not a regular file, holds a line that
// is not a dump line, or does not hold a whole array.
bool ReadFftDump(const char* path, FftDump& d);

#endif
