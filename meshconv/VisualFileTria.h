#ifndef MESHCONV_VISUALFILETRIA_H
#define MESHCONV_VISUALFILETRIA_H

#include "meshconv/VisualFileTri.h"

// TRIA models: the Tri placeholder under its own type name.
class VisualFileTria : public VisualFileTri {};

#endif
