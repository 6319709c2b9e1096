/*
 * Reads a number from a fixed-width field through a terminated copy, so following columns stay
 * out.
 */
#include "General/Scaner.h"

#include "General/TextInput.h"
#include <cstdlib>
#include <cstring>

double Scaner::ScanReal(const char* p, unsigned width)
{
    if (p == nullptr) return 0.0;
    char buf[256];
    // Stops at 255 characters, keeping a byte for the terminator.
    size_t n = strnlen(p, width < sizeof(buf) - 1 ? width : sizeof(buf) - 1);
    std::memcpy(buf, p, n);
    buf[n] = '\0';
    return LeadingNumber(buf);
}
