/*
 * Reads a formula as text and parses it once into prc, which derived figures share.
 */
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
    // A parse error is only reported; prc.GetStatus still tells it apart from success afterwards.
    if (!prc.Parse(formula))
        Message("FigureFormulable::ProcessAlphaParam. Parser error %d in formula near position = %d\n",
                static_cast<int>(prc.GetStatus()), static_cast<int>(prc.GetErrorPosition()));
    return true;
}
