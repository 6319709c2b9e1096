#ifndef GENERAL_SCANER_H
#define GENERAL_SCANER_H

// Fixed-width number scanning.
class Scaner {
public:
    // The number written in the `width` characters at p (fewer when the text
    // ends earlier), as a double; 0 when they hold no number.
    static double ScanReal(const char* p, unsigned width);
};

#endif
