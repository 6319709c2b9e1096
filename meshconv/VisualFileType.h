#ifndef MESHCONV_VISUALFILETYPE_H
#define MESHCONV_VISUALFILETYPE_H

#include <string>

class VisualFile;

// The one table of model file types: enumerator suffix, class suffix. The
// enumeration, the name table xmap and the factory are derived from it.
#define DDA_VISUAL_FILE_TYPES(X)                                                                                       \
    X(ASE, Ase)                                                                                                        \
    X(BYU, Byu)                                                                                                        \
    X(DXF, Dxf)                                                                                                        \
    X(HRC, Hrc)                                                                                                        \
    X(IV, Iv)                                                                                                          \
    X(OBJ, Obj)                                                                                                        \
    X(OOGL, Oogl)                                                                                                      \
    X(SMF, Smf)                                                                                                        \
    X(STL, Stl)                                                                                                        \
    X(STLA, Stla)                                                                                                      \
    X(TRI, Tri)                                                                                                        \
    X(TRIA, Tria)                                                                                                      \
    X(VLA, Vla)                                                                                                        \
    X(WRL, Wrl)

#define DDA_VISUAL_FILE_ENUMERATOR(name, cls) FIleType##name,
enum _VisulaFileTypes { DDA_VISUAL_FILE_TYPES(DDA_VISUAL_FILE_ENUMERATOR) FileTypeEnd };
#undef DDA_VISUAL_FILE_ENUMERATOR
typedef _VisulaFileTypes VisualFileType;

// Upper-case type names by enumerator; the entry of FileTypeEnd is empty.
extern const std::string xmap[FileTypeEnd + 1];

// The type whose name equals op without regard to case ("obj", "OBJ"; no
// leading dot); FileTypeEnd when none does. Texts longer than 7 characters
// match no type.
VisualFileType VisualFileTypeFromString(const std::string& op);

// The upper-case name of the type; empty for FileTypeEnd and for values
// outside the enumeration.
std::string VisualFileTypeToString(VisualFileType op);

// A new, empty model of the type, owned by the caller (delete through
// VisualFile); null for FileTypeEnd and any other value.
VisualFile* CreateVisualFile(VisualFileType op);
// The names of the types that have a reader, lower case and joined by ", "
// ("obj, stla, tria").
std::string ReadVisualFileTypes();

#endif
