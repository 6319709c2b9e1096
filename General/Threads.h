#ifndef GENERAL_THREADS_H
#define GENERAL_THREADS_H

// The process-wide thread setting, read by every library that runs work on
// several threads (the lattice scan, the transforms). Nothing but
// SetThreadCount changes it: no environment variable decides it.
//
// DDA_THREADING is 1 when the libraries are built with threads (the
// default) and 0 when threading is compiled out (the WebAssembly build);
// then GetThreadCount() is always 1.
#ifndef DDA_THREADING
#define DDA_THREADING 1
#endif

// The number of threads work is shared among: the value last set, or by
// default the CPUs this process may run on (its affinity mask); at least 1.
int GetThreadCount();

// Sets the count; n < 1 restores the default. 1 keeps every computation on
// the calling thread, exactly as a single-threaded build does.
void SetThreadCount(int n);

// The CPUs this process may run on (at least 1).
int AvailableCpuCount();

#endif
