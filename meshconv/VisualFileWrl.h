#ifndef MESHCONV_VISUALFILEWRL_H
#define MESHCONV_VISUALFILEWRL_H

#include "meshconv/VisualFilePlaceholder.h"

// WRL models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileWrl, VisualFile);

#endif
