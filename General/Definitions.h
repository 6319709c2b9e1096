#ifndef GENERAL_DEFINITIONS_H
#define GENERAL_DEFINITIONS_H

#include <cstdio>

#include "General/Axis.h"

// Numeric constants.
extern const double Pi;
extern const double TwoPi;
extern const double FourPi;
extern const double Degrad; // 180/pi: degrees become radians by division by it
extern const double Ee;
extern const int ihuge_; // start value of minimum searches

// Keywords of the construction language; none holds a blank or any of & , { } ( ) ; ^
extern const char* const StringShiftA;
extern const char* const StringShiftB;
extern const char* const StringRotate;
extern const char* const StringCut;
extern const char* const StringCompose;
extern const char* const StringClone;
extern const char* const StringPeriodic;
extern const char* const StringGranules;

inline double max_(double a, double b) { return a > b ? a : b; }
inline double min_(double a, double b) { return a < b ? a : b; }

// Nearest integer, halves away from zero. Values beyond the int range
// saturate instead of being undefined.
int nint_(double x);

// Reads the next line of f into buf (at most size - 1 characters, line end
// included as read); null at end of file. A line longer than the buffer is
// returned in pieces.
char* mgets(char* buf, int size, FILE* f);

// Strips leading and trailing blanks, tabs and line ends in place.
char* trim(char* s);

// Leaves in s the leading word of the line (the text between single quotes
// when the line starts with one), without the line end.
char* ExtractFirstWord(char* s, char quote, bool flag);

// The system's numeric version (major * 100 + minor * 10 + patch).
unsigned short VersionNum();

// The smallest n' >= n whose only prime factors are 2, 3 and 5 (n' >= 1).
int GetNearestFactor(int n);

// x/X, y/Y, z/Z name the three axes; anything else gives AxisEnd.
Axis OrientFromSymbol(char c);

// One line on standard error: "<who>: <text>".
void Wrimsg(const char* who, const char* text);

#endif
