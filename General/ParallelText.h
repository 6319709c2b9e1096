#ifndef GENERAL_PARALLELTEXT_H
#define GENERAL_PARALLELTEXT_H

#include <cstddef>
#include <functional>

#include "General/TextBuffer.h"

// The text of `count` items (lines of a file), formatted in blocks of
// `blockItems` items on `threads` threads (GetThreadCount() when 0), each
// block into a buffer of its own, and handed to `out` in item order: the
// same bytes at every thread count as formatting the items one after the
// other. format(first, n, block) appends the text of the items
// [first, first + n) to block; it is called on several threads at once for
// disjoint ranges and must not throw. No more threads than the CPUs the
// process may run on take part. A ring of blocks (four per thread, sixteen
// at least) is held, not the whole text, and its buffers stay with the
// calling thread for its next call; runs of ready blocks go to out in one
// PutBlocks call each, written by whichever thread finds them first. False
// once out has failed.
bool ParallelText(TextBuffer& out, size_t count, size_t blockItems,
                  const std::function<void(size_t first, size_t n, TextBuffer& block)>& format, int threads = 0);

#endif
