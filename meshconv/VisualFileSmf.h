#ifndef MESHCONV_VISUALFILESMF_H
#define MESHCONV_VISUALFILESMF_H

#include "meshconv/VisualFilePlaceholder.h"

// SMF models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileSmf, VisualFile);

#endif
