#ifndef MESHCONV_TEXTHELPERS_H
#define MESHCONV_TEXTHELPERS_H

// True for codes 0 to 31 and 128 to 255 (127 is not a control character here).
bool C_is_control(unsigned char c);

// Replaces every control character of the zero-terminated text by a blank,
// in place; the length stays the same.
void S_control_blank(char* s);

// Park-Miller minimal standard generator: a number in (0, 1). A seed of 0 is
// first replaced by 2147483647; the new seed is stored back into iseed.
double Uniform_01_sample(int& iseed);

#endif
