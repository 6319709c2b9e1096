#ifndef MESHCONV_VISUALFILEDXF_H
#define MESHCONV_VISUALFILEDXF_H

#include "meshconv/VisualFilePlaceholder.h"

// DXF models are not read: a placeholder whose operations all fail.
DDA_VISUAL_FILE_PLACEHOLDER(VisualFileDxf, VisualFile);

#endif
