/*
 * Takes a file name, has the derived class read the file, and keeps the outcome for later
 * questions. Both entry points check the name first and then go through LoadNoted, which runs Load
 * while copying its messages and derives a reason from them if Load set none.
 */
#include "shapegen/Figures/FigureFiled.h"

#include "General/Messages.h"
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

bool FigureFiled::LoadNoted()
{
    loadFailure.clear();
    std::string said;
    {
        MessageCopy copy;
        loaded = Load();
        said = copy.Text();
    }
    if (!loaded && loadFailure.empty()) {
        // Only the first line is kept: "Some::Load. Cannot read it." ends up as "Cannot read it".
        loadFailure = said.substr(0, said.find('\n'));
        // "Class::Operation. " says who, not why.
        const size_t dot = loadFailure.find(". ");
        if (dot != std::string::npos && loadFailure.find("::") < dot) loadFailure = loadFailure.substr(dot + 2);
        while (!loadFailure.empty() && (loadFailure.back() == '.' || loadFailure.back() == ' ')) loadFailure.pop_back();
    }
    return loaded;
}

bool FigureFiled::ProcessAlphaParam(const char* token)
{
    if (!TakeFileName(token, MaxNameLength, "FigureFiled", fileName)) return false;
    LoadNoted();
    return true;
}

bool FigureFiled::LoadFile(const char* name)
{
    return TakeFileName(name, MaxNameLength, "FigureFiled", fileName) && LoadNoted();
}
