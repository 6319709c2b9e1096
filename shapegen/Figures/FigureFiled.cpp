/*
 * Resets the lattice vectors to their defaults and hands an accepted file name straight to Load.
 */
#include "shapegen/Figures/FigureFiled.h"

#include "shapegen/Figures/DataFile.h"

FigureFiled::FigureFiled() : a1(1, 0, 0), a2(0, 1, 0), dx(1, 1, 1) { isLoadable = true; }

FigureFiled::~FigureFiled() {}

void FigureFiled::Init()
{
    FigureAbsolute::Init();
    a1.Set(1, 0, 0);
    a2.Set(0, 1, 0);
    dx.Set(1, 1, 1);
    x0.Set(0, 0, 0);
}

bool FigureFiled::ProcessAlphaParam(const char* token)
{
    if (!TakeFileName(token, MaxNameLength, "FigureFiled", fileName)) return false;
    Load();
    return true;
}

bool FigureFiled::LoadFile(const char* name)
{
    // The short circuit keeps Load from running when TakeFileName has refused the name.
    return TakeFileName(name, MaxNameLength, "FigureFiled", fileName) && Load();
}
