#include "shapegen/AddaWriter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "General/Messages.h"
#include "General/OutputFile.h"
#include "General/ParallelFor.h"
#include "General/ParallelText.h"
#include "General/Threads.h"

bool AddaHoldsTarget(const AbstractTarget& target)
{
    return const_cast<AbstractTarget&>(target).Ianiso() != TargetIsAnisotropic; // the accessors are not const
}

const char* AddaRefusal()
{
    return "The target is anisotropic (its composition differs by direction), and the ADDA format holds one "
           "composition per dipole: write it as a shape file.";
}

bool SaveAdda(const AbstractTarget& target, const char* fileName, const std::string& comment)
{
    AbstractTarget& t = const_cast<AbstractTarget&>(target); // the accessors are not const
    if (!AddaHoldsTarget(target)) {
        MessageOf(MessageError, "SaveAdda. %s %s is not written.\n", AddaRefusal(), fileName);
        return false;
    }
    // The format has no place for an aggregate's orientations: the dipoles
    // are written, and the loss is said rather than left silent.
    if (t.Ianiso() == TargetIsDisoriented)
        Message("SaveAdda. Warning: the target is disoriented, and the ADDA format holds no orientation table; "
                "the dipoles are written without their orientations.\n");
    const size_t n = t.Nat0();
    // The largest composition index, and whether any differs from 1, in
    // stretches scanned on every thread.
    const size_t stretch = size_t(1) << 16;
    const size_t stretches = (n + stretch - 1) / stretch;
    std::vector<unsigned int> largest(stretches, 1);
    std::vector<char> notOne(stretches, 0);
    ParallelFor(stretches, GetThreadCount(), [&](size_t k, int) {
        const size_t end = std::min(n, (k + 1) * stretch);
        unsigned int most = 1;
        bool other = false;
        for (size_t i = k * stretch; i < end; ++i) {
            const unsigned int m = t.GetIcomp(i)[0];
            most = std::max(most, m);
            other = other || m != 1;
        }
        largest[k] = most;
        notOne[k] = other ? 1 : 0;
    });
    unsigned int nmat = 1;
    bool several = false;
    for (size_t k = 0; k < stretches; ++k) {
        nmat = std::max(nmat, largest[k]);
        several = several || notOne[k] != 0;
    }

    // Written whole or not at all; a previous file stays on failure.
    OutputFile out;
    if (!out.Open(fileName)) {
        Message("SaveAdda. Cannot open file %s: %s.\n", fileName, out.Reason().c_str());
        return false;
    }
    size_t start = 0;
    do {
        const size_t end = comment.find('\n', start);
        out.Put("# ", 2);
        out.Put(comment.substr(start, end == std::string::npos ? end : end - start));
        out.Put('\n');
        start = end == std::string::npos ? end : end + 1;
    } while (start != std::string::npos);
    if (several) {
        out.Put("Nmat=");
        out.PutUnsigned(nmat);
        out.Put('\n');
    }
    // "%d %d %d" and " %u" for the composition, in blocks formatted on
    // every thread.
    const bool formatted = ParallelText(out, n, 8192, [&](size_t from, size_t count, TextBuffer& block) {
        for (size_t i = from; i < from + count; ++i) {
            const Vect3<short int> q = target.GetIxyz(i);
            // Room for four numbers of at most 20 characters, their blanks
            // and the slack each conversion asks for.
            char* p = block.Room(128);
            p = FormatInt(p, q[0], 0);
            *p++ = ' ';
            p = FormatInt(p, q[1], 0);
            *p++ = ' ';
            p = FormatInt(p, q[2], 0);
            if (several) {
                *p++ = ' ';
                p = FormatUnsigned(p, target.GetIcomp(i)[0], 0);
            }
            *p++ = '\n';
            block.Commit(p);
        }
    });
    if (!formatted || !out.Close()) {
        Message("SaveAdda. Cannot write file %s: %s.\n", fileName, out.Reason().c_str());
        return false;
    }
    return true;
}
