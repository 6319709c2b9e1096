#ifndef MESHCONV_VISUALFILEASE_H
#define MESHCONV_VISUALFILEASE_H

#include "meshconv/VisualFilePlaceholder.h"

// ASE models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileAse, VisualFile);

#endif
