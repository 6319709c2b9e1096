#ifndef SHAPEGEN_TARGETMANAGER_H
#define SHAPEGEN_TARGETMANAGER_H

#include <string>

#include "General/Vect3.h"
#include "shapegen/NearfieldMethod.h"

class AbstractTarget;

// The process-wide object through which a solver obtains its target. Use:
// GetInstance, PreloadTarget, LoadTarget, read the returned target (it stays
// owned by the manager), RemoveTarget before preloading another one, Kill at
// the end. Not thread-safe: call from one thread.
class TargetManager {
public:
    // The single instance, made on the first call.
    static TargetManager* GetInstance();
    // Destroys the instance and its target; a later GetInstance makes a new one.
    static void Kill();

    AbstractTarget* GetCurrentTarget() { return currentTarget; }
    // Whether LoadTarget writes the shape file "target.out" in the working
    // directory; true initially.
    bool& Ioshp() { return ioshp; }
    // A lattice spacing kept for the consumer; unused here.
    Vect3<double>& CashedDx() { return cashedDx; }

    // Makes the current target. Without near field (NearfieldMethodNo) it is
    // parsed from `receipt` inside the lattice box (minn, maxx) and the result
    // is that of the parse (its messages go to standard error); otherwise it is
    // an empty target that LoadTarget does not build, and the result is true.
    // A target already present is replaced without being released: call
    // RemoveTarget first.
    bool PreloadTarget(const Vect3<double>& minn, const Vect3<double>& maxx, NearfieldMethod method,
                       const std::string& receipt);
    // Builds and completes the current target, writes "target.out" when
    // Ioshp() is true, and returns it; null with a message on standard error
    // when the build fails (the target stays current) or when there is none.
    // A failure to write the file is reported but does not change the result.
    AbstractTarget* LoadTarget();
    // Releases the current target; nothing happens without one.
    void RemoveTarget();
    // True when the consumer provides n compositions as recorded in the
    // current target's ncomp; false without a target.
    bool AnalyzeNcomp(size_t n);

protected:
    TargetManager();
    virtual ~TargetManager();
    TargetManager(const TargetManager&) = delete;
    TargetManager& operator=(const TargetManager&) = delete;

    void Init();

    bool ioshp;
    Vect3<double> cashedDx;
    AbstractTarget* currentTarget; // owned

    static TargetManager* manager;
};

#endif
