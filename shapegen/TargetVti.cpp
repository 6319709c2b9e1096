/*
 * Turns the dipoles of a target into a VTK image file, either from a whole target at once or slab
 * by slab through a stream sink. Both ways go through one writer: opening fixes the box corner and
 * cell counts, from which each later run of dipoles gets its address, so opening must come first
 * and closing last. A failed open, add or close reports the reason, abandons the file and returns
 * false.
 */
#include "shapegen/TargetVti.h"

#include <cerrno>

#include "General/Messages.h"
#include "shapegen/ConstructTarget.h"

bool TargetVtiWriter::Fail()
{
    Message("Cannot write file %s: %s.\n", name.c_str(), writer.Reason().c_str());
    writer.Abandon();
    // Set last, since the calls above may change errno themselves.
    errno = writer.Error(); // for callers that report the reason themselves
    return false;
}

bool TargetVtiWriter::Open(const std::string& fileName, const Vect3<int>& l, const Vect3<int>& hi,
                           const Vect3<double>& x0, const Vect3<double>& dx, double dipoleSize)
{
    name = fileName;
    lo = l;
    VtiWriter::Box box;
    for (size_t k = 0; k < 3; ++k) {
        // An empty box (hi = lo - 1) gives 0 cells.
        size[k] = hi[k] >= lo[k] ? static_cast<size_t>(hi[k] - lo[k] + 1) : 0;
        box.cells[k] = size[k];
        box.spacing[k] = dx[k] * dipoleSize;
        // The half step puts the dipole at the centre of its cell: with x0 = 0, lo = 2, dx = 1 and
        // size 0.5 the origin is 0.75 and the first centre 1.0.
        box.origin[k] = (x0[k] + lo[k] - 0.5) * dx[k] * dipoleSize;
    }
    return writer.Open(name, box) || Fail();
}

bool TargetVtiWriter::Close() { return writer.Close() || Fail(); }

bool SaveVti(const AbstractTarget& target, const std::string& fileName, double dipoleSize)
{
    AbstractTarget& t = const_cast<AbstractTarget&>(target); // the accessors are not const
    const std::vector<DipoleIndexed>& dipoles = target.Dipoles();
    // Without dipoles these values stay and give an empty box; otherwise the first dipole replaces
    // them.
    Vect3<int> lo(0, 0, 0), hi(-1, -1, -1);
    for (size_t i = 0; i < dipoles.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            const int v = dipoles[i][k];
            if (i == 0 || v < lo[k]) lo.data[k] = v;
            if (i == 0 || v > hi[k]) hi.data[k] = v;
        }
    TargetVtiWriter w;
    return w.Open(fileName, lo, hi, t.X0(), t.Dx(), dipoleSize) && w.Add(dipoles.data(), dipoles.size()) && w.Close();
}

namespace {

class VtiSink : public ConstructTarget::StreamSink {
public:
    VtiSink(const std::string& fileName, double size) : name(fileName), dipoleSize(size) {}
    bool Begin(const ConstructTarget& target, size_t, const Vect3<short int>& lo, const Vect3<short int>& hi) override
    {
        ConstructTarget& t = const_cast<ConstructTarget&>(target); // the accessors are not const
        return writer.Open(name, Vect3<int>(lo), Vect3<int>(hi), t.X0(), t.Dx(), dipoleSize);
    }
    bool Slab(const DipoleIndexed* dipoles, size_t count) override { return writer.Add(dipoles, count); }
    bool End() override { return writer.Close(); }
    void Abandon() override { writer.Abandon(); }

private:
    // A copy, because the file is opened only at Begin, after the constructor's argument may be
    // gone.
    std::string name;
    double dipoleSize;
    TargetVtiWriter writer;
};

} // namespace

std::unique_ptr<ConstructTarget::StreamSink> VtiFileSink(const std::string& fileName, double dipoleSize)
{
    return std::unique_ptr<ConstructTarget::StreamSink>(new VtiSink(fileName, dipoleSize));
}
