#ifndef MESHCONV_VISUALFILETRI_H
#define MESHCONV_VISUALFILETRI_H

#include "meshconv/VisualFilePlaceholder.h"

// TRI models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileTri, VisualFile);

#endif
