#ifndef TARGETPOOL_TESTS_TESTGPFAFTFFTENGINE_H
#define TARGETPOOL_TESTS_TESTGPFAFTFFTENGINE_H

#include <cstdio>

#include "General/ArrayF.h"
#include "General/Complex.h"

// The transform check: reads 32 x 64 x 64 complex values from
// prefix + "FftTestdata.txt", writes them to prefix + "in.txt", transforms
// them in place with the GPFA engine (forward, unscaled) and writes the
// result to prefix + "ou.txt". Nothing is compared here; the program
// fftcompare checks the dumps against an independent transform.
//
// Data line: columns 1-12 hold the indices x, y, z (four columns each),
// then two 25-character fields the real and imaginary parts; the dump lines
// of PrintTest have this format. False when the data file cannot be opened
// (no message), when it is short, holds a value that is not finite or holds a line that cannot be read or
// indices outside the array (a message naming the line), or when a dump
// cannot be written (a message).
bool TestGpfaftFftEngine(const char* prefix);

// Reads the 32 x 64 x 64 data lines of f into a (dimensioned so); false with
// the check's message at the first line that is missing, cannot be read,
// names indices outside the array or holds a value that is not finite.
bool ReadTransformData(FILE* f, Array3F<Complex>& a);

// Writes the label line, then one line "%4d%4d%4d%25.16e%25.16e" per
// element, x slowest and z fastest, then an empty line. The array must be
// at least nx x ny x nz.
void PrintTest(FILE* f, const char* label, Array3F<Complex>& a, int nx, int ny, int nz);

#endif
