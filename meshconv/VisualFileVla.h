#ifndef MESHCONV_VISUALFILEVLA_H
#define MESHCONV_VISUALFILEVLA_H

#include "meshconv/VisualFilePlaceholder.h"

// VLA models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileVla, VisualFile);

#endif
