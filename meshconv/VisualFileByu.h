#ifndef MESHCONV_VISUALFILEBYU_H
#define MESHCONV_VISUALFILEBYU_H

#include "meshconv/VisualFilePlaceholder.h"

// BYU models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileByu, VisualFile);

#endif
