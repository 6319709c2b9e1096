#ifndef MESHCONV_VISUALFILEIV_H
#define MESHCONV_VISUALFILEIV_H

#include "meshconv/VisualFilePlaceholder.h"

// IV models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileIv, VisualFile);

#endif
