#ifndef TARGETPOOL_TESTS_TESTPARSER_H
#define TARGETPOOL_TESTS_TESTPARSER_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The target pool: reads the pool list "TestList.txt" from the data
// directory prefix (which ends with a slash and is prepended as text to
// every file name), builds each listed construction string within the
// limits -64 to 64 and writes its shape file and VTK series beside the list.
// Progress goes to standard error. False when the list cannot be opened or
// an output could not be written whole (the previous file then stays); a
// failing entry does not stop the pool.
//
// Pool list: one entry per line, at most 255 characters, trimmed. A line
// shorter than 2 characters or starting with '@' ends the list, a line
// starting with '#' is a comment. An entry is the construction string, a
// semicolon and the output file name (the first blank-delimited word after
// it; the VTK series takes the name SeriesName gives).
bool TestParser(const char* prefix);

// The entries of the last TestParser run that did not parse, did not build
// or whose shape file or VTK series could not be written (0 before any run).
size_t PoolFailures();

// The VTK series name of an output file name: the name up to the first dot
// of its last path component, a leading dot not counted ("a.out" and "a"
// give "a", "../x.out" gives "../x", ".out" stays ".out").
std::string SeriesName(const std::string& output);

// One entry of the pool list: the construction string (up to and with its
// semicolon) and the output file name.
typedef std::pair<std::string, std::string> PoolEntry;

// Reads the pool list from f by the rules above, from the current position
// to the end of the list. Lines longer than 255 characters and entries
// without an output name are skipped with a message on standard error.
std::vector<PoolEntry> ReadPoolList(FILE* f);

#endif
