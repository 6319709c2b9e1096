#include "shapegen/AddaWriter.h"

#include <string>

#include "General/Messages.h"
#include "General/OutputFile.h"
#include "General/ParallelText.h"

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
    unsigned int nmat = 1;
    for (size_t i = 0; i < n; ++i) {
        const unsigned int m = t.GetIcomp(i)[0];
        if (m > nmat) nmat = m;
    }
    bool several = nmat > 1;
    for (size_t i = 0; i < n && !several; ++i) several = t.GetIcomp(i)[0] != 1;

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
            const Vect3<short int> p = target.GetIxyz(i);
            block.PutInt(p[0]);
            block.Put(' ');
            block.PutInt(p[1]);
            block.Put(' ');
            block.PutInt(p[2]);
            if (several) {
                block.Put(' ');
                block.PutUnsigned(target.GetIcomp(i)[0]);
            }
            block.Put('\n');
        }
    });
    if (!formatted || !out.Close()) {
        Message("SaveAdda. Cannot write file %s: %s.\n", fileName, out.Reason().c_str());
        return false;
    }
    return true;
}
