#ifndef PYTHON_PYTARGET_H
#define PYTHON_PYTARGET_H

#include <memory>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "shapegen/AbstractTarget.h"

// ddatools.Target: a completed target (built, read back or voxelized) that
// Python only reads. Its arrays are read-only views into the target's own
// storage that keep the Target alive; nothing changes the target after it
// was made, so no view outlives or sees moved memory.
class PyTarget {
public:
    PyTarget(std::unique_ptr<AbstractTarget> target, std::vector<std::string> messages);

    AbstractTarget& Get() { return *target; }
    const std::vector<std::string>& Messages() const { return messages; }

private:
    std::unique_ptr<AbstractTarget> target;
    std::vector<std::string> messages; // what the libraries wrote while it was made
};

// Adds the class Target to the module.
void BindTarget(pybind11::module_& m);

#endif
