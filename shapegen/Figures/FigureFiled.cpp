#include "shapegen/Figures/FigureFiled.h"

#include <cstdio>
#include <cstring>

#include "General/Definitions.h"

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
    if (std::strlen(token) > MaxNameLength) {
        std::fprintf(stderr, "FigureFiled::ProcessAlphaParam. File name longer than %zu characters.\n", MaxNameLength);
        return false;
    }
    char name[MaxNameLength + 1];
    std::snprintf(name, sizeof(name), "%s", token);
    fileName = trim(name);
    Load();
    return true;
}
