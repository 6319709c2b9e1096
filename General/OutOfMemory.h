#ifndef GENERAL_OUTOFMEMORY_H
#define GENERAL_OUTOFMEMORY_H

#include <cstdio>
#include <new>

// Runs a program's body. An allocation that fails anywhere in it ends the
// program with one line on standard error and the program's failure status,
// after the stack is unwound, so that every temporary file is removed by its
// owner; without this the program would abort and leave them.
template <class Body> int RunReportingOutOfMemory(const char* program, int failure, Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory; nothing more is written.\n", program);
        return failure;
    }
}

#endif
