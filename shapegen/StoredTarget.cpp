/*
 * Takes dipoles from a shape file, a voxelized model or a caller's list and completes a target
 * around them. Each loader first wipes the previous state, then fills the dipole list, and sets
 * the flag that Build returns only once the box has passed the limits check. After a failed load
 * the target therefore holds no dipoles and Build reports false. PostBuild relies on that check
 * and derives the box, occupancy map, composition count and anisotropy from the dipoles alone,
 * with no constructor involved.
 */
#include "shapegen/StoredTarget.h"

#include <algorithm>
#include <memory>
#include <set>

#include "General/Messages.h"
#include "meshconv/VisualFile.h"
#include "shapegen/Figures/FigureFiled.h"
#include "shapegen/TargetLimitsRule.h"
#include "shapegen/Targets/FromFile.h"

StoredTarget::StoredTarget() : AbstractTarget(nullptr), taken(false) {}

bool StoredTarget::FromString(const std::string&)
{
    Message("StoredTarget::FromString. A stored target is read from a file, a model or given dipoles, not from "
            "text.\n");
    return false;
}

bool StoredTarget::FromFile(const char* fileName)
{
    AbstractTarget::Init();
    target.clear();
    taken = false;
    orientations.clear();
    receipt = fileName;
    siteRule = SitesTruncated;
    siteRuleKnown = false;
    std::unique_ptr<Figure> created(Figure::Create("FromFile"));
    // The cast yields null both when no figure was created and when it is of another kind, so the
    // one test below covers both.
    FigureFiled* file = dynamic_cast<FigureFiled*>(created.get());
    if (file == nullptr || !file->LoadFile(fileName)) return false;
    // The rule a heading line names after the string ("  [sites: centre]").
    if (const ::FromFile* shape = dynamic_cast<const ::FromFile*>(file))
        siteRuleKnown = SiteRuleOfHeading(shape->Description(), siteRule);
    target.assign(file->GetDipoles().begin(), file->GetDipoles().end());
    core.LoadVectors(file->A1(), file->A2(), file->Dx(), file->X0());
    if (!BoxFits()) {
        Message("StoredTarget::FromFile. The dipoles of file %s do not fit a target.\n", fileName);
        target.clear();
        return false;
    }
    taken = true;
    return true;
}

bool StoredTarget::FromVisualFile(VisualFile& model)
{
    AbstractTarget::Init();
    target.clear();
    taken = false;
    orientations.clear();
    siteRuleKnown = false;
    if (!model.PrepareLattice()) {
        Message("StoredTarget::FromVisualFile. The model gives no lattice.\n");
        return false;
    }
    // The model lists its points in sampling order; a target keeps them in
    // point order, one per point.
    std::set<DipoleIndexed> points;
    // The set sorts the points and drops repeats, so a point the model lists twice gives a single
    // dipole.
    for (size_t i = 0; i < model.GetIxyzSize(); ++i) points.insert(DipoleIndexed(model.Ixyz(i)));
    target.assign(points.begin(), points.end());
    if (!BoxFits()) {
        Message("StoredTarget::FromVisualFile. The lattice of the model does not fit a target.\n");
        target.clear();
        return false;
    }
    taken = true;
    return true;
}

bool StoredTarget::FromDipoles(std::vector<DipoleIndexed> dipoles, const Vect3<double>& a1, const Vect3<double>& a2,
                               const Vect3<double>& dx, const Vect3<double>& x0, std::vector<Vect3<double>> table)
{
    AbstractTarget::Init();
    target.clear();
    taken = false;
    orientations.clear();
    siteRuleKnown = false;
    // Sorting brings dipoles at the same point next to each other, so comparing each with its
    // predecessor finds every duplicate.
    std::sort(dipoles.begin(), dipoles.end());
    for (size_t i = 0; i < dipoles.size(); ++i) {
        const DipoleIndexed& d = dipoles[i];
        // After the sort a predecessor that is not less must be equal: points 2 1 1, 1 1 1, 2 1 1
        // become 1 1 1, 2 1 1, 2 1 1, and i = 2 is refused.
        if (i > 0 && !(dipoles[i - 1] < d)) {
            Message("StoredTarget::FromDipoles. Two dipoles lie at the point %d %d %d.\n", d.X(), d.Y(), d.Z());
            return false;
        }
        if (d.mx == 0 || d.my == 0 || d.mz == 0) {
            Message("StoredTarget::FromDipoles. The dipole at %d %d %d has the composition index 0; indices count "
                    "from 1.\n",
                    d.X(), d.Y(), d.Z());
            return false;
        }
        // With a table of 4 orientations the indices -1 to 3 pass; with an empty table only the
        // lower limit is tested.
        if (d.index < -1 || (!table.empty() && d.index >= static_cast<long>(table.size()))) {
            Message("StoredTarget::FromDipoles. The dipole at %d %d %d has the angle index %d, outside -1..%ld.\n",
                    d.X(), d.Y(), d.Z(), d.index, table.empty() ? 32767L : static_cast<long>(table.size()) - 1);
            return false;
        }
    }
    target = std::move(dipoles);
    if (!BoxFits()) {
        Message("StoredTarget::FromDipoles. The dipoles do not fit a target.\n");
        target.clear();
        return false;
    }
    core.LoadVectors(a1, a2, dx, x0);
    orientations = std::move(table);
    taken = true;
    return true;
}

Vect6<int> StoredTarget::StoredBox() const
{
    // Lower bounds sit at the even places of data and upper bounds at the odd ones. Dipoles
    // spanning 3..7 on an axis give 1..7, those spanning -2..0 give -2..1.
    Vect6<int> box = IxyzMinmax();
    for (size_t k = 0; k < 3; ++k) {
        box.data[2 * k] = std::min(box.data[2 * k], 1);
        box.data[2 * k + 1] = std::max(box.data[2 * k + 1], 1);
    }
    return box;
}

bool StoredTarget::BoxFits() const
{
    // The interleaved pairs are regrouped into a lower and an upper corner, the form the limits
    // check takes.
    const Vect6<int> box = StoredBox();
    return LimitsFitTarget(Vect3<double>(box.data[0], box.data[2], box.data[4]),
                           Vect3<double>(box.data[1], box.data[3], box.data[5]));
}

void StoredTarget::PostBuild()
{
    // The box is set before anything else because the map addresses below are relative to its
    // lower corner.
    SetMinmax(StoredBox());
    AllocateArrays();
    core.nat0 = static_cast<uint32_t>(target.size());
    // A missing map is only reported; the composition count, anisotropy and angles are still
    // filled in.
    if (iocc == nullptr)
        Message("StoredTarget::PostBuild. Cannot allocate the occupancy map of %u cells.\n",
                static_cast<unsigned>(core.nat));
    else
        for (size_t i = 0; i < target.size(); ++i) iocc[GetDipoleRelativeLinearAddress(static_cast<int>(i), false)] = 1;
    // The three axes of all dipoles share one set of indices: dipoles (1, 1, 1) and (1, 2, 2) need
    // 2 compositions, and the second makes the target anisotropic.
    std::set<unsigned int> used;
    ianiso = TargetIsIsotropic;
    for (const DipoleIndexed& d : target) {
        used.insert({d.mx, d.my, d.mz});
        if (d.mx != d.my || d.my != d.mz) ianiso = TargetIsAnisotropic;
    }
    core.ncomp_need = static_cast<uint16_t>(used.size());
    angles = orientations;
    // An orientation table outranks what the loop found, so this test has to come after it.
    if (!angles.empty()) ianiso = TargetIsDisoriented;
}

void StoredTarget::SayHello(FILE* f) { std::fprintf(f, " >Stored target = %s.\n", receipt.c_str()); }
