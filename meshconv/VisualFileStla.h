#ifndef MESHCONV_VISUALFILESTLA_H
#define MESHCONV_VISUALFILESTLA_H

#include "meshconv/VisualFileStl.h"

// STLA models: the Stl placeholder under its own type name.
class VisualFileStla : public VisualFileStl {};

#endif
