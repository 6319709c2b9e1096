#include "shapegen/AddaWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "General/Messages.h"

bool SaveAdda(const AbstractTarget& target, const char* fileName, const std::string& comment)
{
    AbstractTarget& t = const_cast<AbstractTarget&>(target); // the accessors are not const
    if (t.Ianiso() == TargetIsAnisotropic) {
        Message("SaveAdda. The target is anisotropic, and the ADDA format holds one composition per dipole; "
                "%s not written.\n",
                fileName);
        return false;
    }
    const size_t n = t.Nat0();
    unsigned int nmat = 1;
    for (size_t i = 0; i < n; ++i) {
        const unsigned int m = t.GetIcomp(i)[0];
        if (m > nmat) nmat = m;
    }
    bool several = nmat > 1;
    for (size_t i = 0; i < n && !several; ++i) several = t.GetIcomp(i)[0] != 1;

    FILE* f = std::fopen(fileName, "w");
    if (f == nullptr) {
        Message("SaveAdda. Cannot open file %s: %s.\n", fileName, std::strerror(errno));
        return false;
    }
    size_t start = 0;
    do {
        const size_t end = comment.find('\n', start);
        std::fprintf(f, "# %s\n", comment.substr(start, end == std::string::npos ? end : end - start).c_str());
        start = end == std::string::npos ? end : end + 1;
    } while (start != std::string::npos);
    if (several) std::fprintf(f, "Nmat=%u\n", nmat);
    for (size_t i = 0; i < n; ++i) {
        const Vect3<short int> p = t.GetIxyz(i);
        if (several)
            std::fprintf(f, "%d %d %d %u\n", p[0], p[1], p[2], static_cast<unsigned int>(t.GetIcomp(i)[0]));
        else
            std::fprintf(f, "%d %d %d\n", p[0], p[1], p[2]);
    }
    const bool written = std::ferror(f) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        Message("SaveAdda. Cannot write file %s: %s.\n", fileName, std::strerror(written ? errno : writeErrno));
        return false;
    }
    return true;
}
