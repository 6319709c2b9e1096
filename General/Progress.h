#ifndef GENERAL_PROGRESS_H
#define GENERAL_PROGRESS_H

#include <functional>

// Progress of a long computation (the lattice scan): the fraction done, from
// 0 to 1. It is called on the thread that started the computation, never on
// a worker, at most every ProgressInterval seconds, and once with 1 when the
// computation is complete. An empty callback reports nothing.
using ProgressCallback = std::function<void(double fraction)>;

// The least time between two reports, in seconds.
constexpr double ProgressInterval = 0.25;

#endif
