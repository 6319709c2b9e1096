#ifndef SHAPEGEN_TARGETS_GRAPHICS_H
#define SHAPEGEN_TARGETS_GRAPHICS_H

#include <string>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureFiled.h"

class VisualFile;

// Graphics(name): the lattice points inside a graphics model, voxelized by
// the mesh converter. The model type is the extension of the file's own name
// (the text after the last full stop that follows the last slash: "obj" for
// "../Misc/model.obj"), without regard to case. A name without an extension,
// of an unknown type, or a model the reader refuses leaves the figure empty.
// The points keep composition (1, 1, 1); only those strictly inside the
// construction limits are taken. The lattice vectors stay the defaults.
class Graphics : public FigureFiled {
    FIGURE_REGISTRATION(Graphics, 0)
public:
    Graphics();
    ~Graphics() override;

    // Makes the model of the file's type and reads it; false when the name
    // has no extension, the type is unknown or the reader refuses the file
    // (the model is then dropped).
    bool Load() override;
    // Takes the model's lattice points within the limits, then releases the
    // model.
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;

    // The extension of the last component of a path ("obj" for
    // "../Misc/test.obj"); empty when that component has no full stop.
    static std::string TypeName(const std::string& path);

private:
    VisualFile* file; // owned; null before Load and after BuildMe
};

#endif
