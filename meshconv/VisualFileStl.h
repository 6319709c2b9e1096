#ifndef MESHCONV_VISUALFILESTL_H
#define MESHCONV_VISUALFILESTL_H

#include "meshconv/VisualFilePlaceholder.h"

// STL models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileStl, VisualFile);

#endif
