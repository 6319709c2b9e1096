#include "shapegen/Figures/FigureFormulable.h"

#include <cstdio>
#include <cstring>

#include "General/Definitions.h"

FigureFormulable::FigureFormulable() {}

FigureFormulable::~FigureFormulable() {}

bool FigureFormulable::ProcessAlphaParam(const char* token)
{
    if (std::strlen(token) > MaxNameLength) {
        std::fprintf(stderr, "FigureFormulable::ProcessAlphaParam. Formula longer than %zu characters.\n",
                     MaxNameLength);
        return false;
    }
    char text[MaxNameLength + 1];
    std::snprintf(text, sizeof(text), "%s", token);
    formula = trim(text);
    prc.Init();
    if (!prc.Parse(formula))
        std::fprintf(stderr, "FigureFormulable::ProcessAlphaParam. Parser error %d in formula near position = %d\n",
                     static_cast<int>(prc.GetStatus()), static_cast<int>(prc.GetErrorPosition()));
    return true;
}
