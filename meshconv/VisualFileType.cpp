/*
 * Converts between a model type's enumerator, its upper-case name and a new model object. The name
 * table and the factory's cases both expand from DDA_VISUAL_FILE_TYPES, so a type added there
 * appears in each. The list of readable types is found by creating one model of each type and
 * asking it.
 */
#include "meshconv/VisualFileType.h"

#include <cctype>
#include <cstring>

#include "meshconv/VisualFileAse.h"
#include "meshconv/VisualFileByu.h"
#include "meshconv/VisualFileDxf.h"
#include "meshconv/VisualFileHrc.h"
#include "meshconv/VisualFileIv.h"
#include "meshconv/VisualFileObj.h"
#include "meshconv/VisualFileOogl.h"
#include "meshconv/VisualFileSmf.h"
#include "meshconv/VisualFileStl.h"
#include "meshconv/VisualFileStla.h"
#include "meshconv/VisualFileTri.h"
#include "meshconv/VisualFileTria.h"
#include "meshconv/VisualFileVla.h"
#include "meshconv/VisualFileWrl.h"

#define DDA_VISUAL_FILE_NAME(name, cls) #name,
const std::string xmap[FileTypeEnd + 1] = {DDA_VISUAL_FILE_TYPES(DDA_VISUAL_FILE_NAME) ""};
#undef DDA_VISUAL_FILE_NAME

VisualFileType VisualFileTypeFromString(const std::string& op)
{
    // Bounds the buffer below, which adds one place for the terminator; a longer name in the type
    // table would need a larger value here.
    const size_t longest = 7;
    if (op.size() > longest) return FileTypeEnd;
    char upper[longest + 1];
    size_t i = 0;
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (; i < op.size(); ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(op[i])));
    upper[i] = '\0';
    // Stops before FileTypeEnd, so an empty text does not match the blank last entry.
    for (int t = 0; t < FileTypeEnd; ++t)
        if (xmap[t] == upper) return static_cast<VisualFileType>(t);
    return FileTypeEnd;
}

std::string VisualFileTypeToString(VisualFileType op)
{
    if (op < 0 || op > FileTypeEnd) return std::string();
    return xmap[op];
}

VisualFile* CreateVisualFile(VisualFileType op)
{
    switch (op) {
#define DDA_VISUAL_FILE_CREATE(name, cls)                                                                              \
    case FIleType##name:                                                                                               \
        return new VisualFile##cls;
        DDA_VISUAL_FILE_TYPES(DDA_VISUAL_FILE_CREATE)
#undef DDA_VISUAL_FILE_CREATE
    case FileTypeEnd:
        break;
    }
    return nullptr;
}

std::string ReadVisualFileTypes()
{
    std::string names;
    for (int t = 0; t < FileTypeEnd; ++t) {
        // Built only to be asked; it is deleted at the end of each turn, and deleting null does
        // nothing.
        const VisualFile* model = CreateVisualFile(static_cast<VisualFileType>(t));
        if (model != nullptr && model->HasReader()) {
            std::string name = xmap[t];
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names += (names.empty() ? "" : ", ") + name;
        }
        delete model;
    }
    return names;
}
