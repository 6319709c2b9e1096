#ifndef SHAPEGEN_UNFITNUMBERS_H
#define SHAPEGEN_UNFITNUMBERS_H

#include <cstddef>
#include <string>

class ParseRecord;
class Program;

// The first number of a parsed program that no build can use: a figure
// parameter or a placement operator's number that is not finite ("nan",
// "inf" and overflowing literals read as numbers, and would give an empty or
// unbounded figure without a word), or a statement number that is not
// finite, or a cloning amount that is no whole count below 2^32 (a larger
// one would wrap). False when every number fits; else the place of its
// figure, operator or statement (an offset into the trimmed string) and a
// sentence without a line end.
bool FindUnfitNumber(const Program& program, const ParseRecord& record, size_t& position, std::string& detail);

// The place of the first NUL byte of a construction string, or npos: a NUL
// would silently end the text there.
size_t FindNulByte(const std::string& text);

#endif
