// Completion of a built target for a solver.
#include "General/Messages.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"

// The dipoles are shifted before the map is filled, since its addresses are computed from their
// final points.
void ConstructTarget::PostBuild()
{
    AllocateArrays();
    PrepareX0();
    core.nat0 = static_cast<uint32_t>(target.size());
    ShiftDipolesAndX();
    if (iocc == nullptr)
        Message("ConstructTarget::PostBuild. Cannot allocate the occupancy map of %u cells.\n",
                static_cast<unsigned>(core.nat));
    else
        for (size_t i = 0; i < target.size(); ++i) iocc[GetDipoleRelativeLinearAddress(static_cast<int>(i), true)] = 1;
    CompleteFromConstructor();
}

// Works from the constructor and not from the dipole list, so StreamTo can call it too, after it
// has emptied that list.
void ConstructTarget::CompleteFromConstructor()
{
    if (currentConstructor == nullptr) return;
    core.ncomp_need = static_cast<uint16_t>(currentConstructor->CollectMaterials());
    ianiso = currentConstructor->CalculateAnisotropy();
    currentConstructor->AnalyzeLoadability(core);
    // Clearing in the other case keeps a table from an earlier build out of this target.
    if (ianiso == TargetIsDisoriented)
        angles = currentConstructor->ProceedAggregate();
    else
        angles.clear();
}
