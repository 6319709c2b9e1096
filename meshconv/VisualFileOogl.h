#ifndef MESHCONV_VISUALFILEOOGL_H
#define MESHCONV_VISUALFILEOOGL_H

#include "meshconv/VisualFilePlaceholder.h"

// OOGL models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileOogl, VisualFile);

#endif
