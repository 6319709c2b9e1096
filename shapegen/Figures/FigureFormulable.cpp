#include "shapegen/Figures/FigureFormulable.h"

#include <cstdio>

#include "General/Messages.h"
#include "shapegen/Figures/DataFile.h"

FigureFormulable::FigureFormulable() {}

FigureFormulable::~FigureFormulable() {}

bool FigureFormulable::ProcessAlphaParam(const char* token)
{
    if (!TakeText(token, MaxNameLength, "FigureFormulable", "Formula", formula)) return false;
    prc.Init();
    if (prc.Parse(formula)) return true;
    // The place of the error in the token: the blank-free position counted
    // over the token's characters that are no blanks.
    size_t place = 0;
    for (size_t seen = 0; token[place] != '\0'; ++place)
        if (token[place] != ' ' && seen++ == prc.GetErrorPosition()) break;
    parserCurPos += place;
    Message("FigureFormulable::ProcessAlphaParam. Parser error %d in formula near position = %d\n",
            static_cast<int>(prc.GetStatus()), static_cast<int>(prc.GetErrorPosition()));
    return false;
}
