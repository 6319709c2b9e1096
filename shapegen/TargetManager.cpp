/*
 * Keeps one target for the process and takes it through parsing, building, completion and saving.
 * PreloadTarget sets currentTarget, LoadTarget finishes it, and RemoveTarget or the destructor
 * deletes it, so pointers handed out end with it.
 */
#include "shapegen/TargetManager.h"

#include <cstdio>

#include "General/Messages.h"
#include "shapegen/AbstractTarget.h"
#include "shapegen/ConstructTarget.h"

TargetManager* TargetManager::manager = nullptr;

TargetManager::TargetManager() : ioshp(true), currentTarget(nullptr) { Init(); }

TargetManager::~TargetManager() { delete currentTarget; }

TargetManager* TargetManager::GetInstance()
{
    if (manager == nullptr) manager = new TargetManager();
    return manager;
}

void TargetManager::Kill()
{
    delete manager;
    // Clearing the pointer lets GetInstance start afresh and makes a second Kill harmless.
    manager = nullptr;
}

void TargetManager::Init()
{
    ioshp = true;
    cashedDx.Set(0.0, 0.0, 0.0);
}

bool TargetManager::PreloadTarget(const Vect3<double>& minn, const Vect3<double>& maxx, NearfieldMethod method,
                                  const std::string& receipt)
{
    if (method == NearfieldMethodNo) {
        ConstructTarget* t = new ConstructTarget(this, minn, maxx);
        // Stored before the parse, so a target whose string fails stays current until
        // RemoveTarget.
        currentTarget = t;
        return t->FromString(receipt);
    }
    currentTarget = new ConstructTarget(this);
    return true;
}

AbstractTarget* TargetManager::LoadTarget()
{
    if (currentTarget == nullptr || !currentTarget->Build()) {
        Message("TargetManager::LoadTarget. Cannot load target.\n");
        return nullptr;
    }
    // PostBuild must precede Save, which writes the completed target.
    currentTarget->PostBuild();
    if (ioshp) currentTarget->Save("target.out");
    return currentTarget;
}

void TargetManager::RemoveTarget()
{
    delete currentTarget;
    currentTarget = nullptr;
}

bool TargetManager::AnalyzeNcomp(size_t n) { return currentTarget != nullptr && n == currentTarget->Ncomp(); }
