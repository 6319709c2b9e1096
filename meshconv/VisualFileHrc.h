#ifndef MESHCONV_VISUALFILEHRC_H
#define MESHCONV_VISUALFILEHRC_H

#include "meshconv/VisualFilePlaceholder.h"

// HRC models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileHrc, VisualFile);

#endif
