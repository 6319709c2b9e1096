/*
 * Helpers for reading model text: one blanks control codes, another draws pseudo-random numbers
 * from a seed the caller keeps.
 */
#include "meshconv/TextHelpers.h"

bool C_is_control(unsigned char c) { return c <= 31 || c >= 128; }

void S_control_blank(char* s)
{
    if (s == nullptr) return;
    for (; *s != '\0'; ++s)
        if (C_is_control(static_cast<unsigned char>(*s))) *s = ' ';
}

double Uniform_01_sample(int& iseed)
{
    const int i4_huge = 2147483647;
    if (iseed == 0) iseed = i4_huge;
    // Schrage's splitting keeps 16807 * seed within 32 bits.
    const int k = iseed / 127773;
    iseed = 16807 * (iseed - k * 127773) - k * 2836;
    // The difference may be negative; adding the modulus gives the same residue.
    if (iseed < 0) iseed += i4_huge;
    return static_cast<double>(iseed) * 4.656612875e-10;
}
