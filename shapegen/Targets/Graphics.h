#ifndef SHAPEGEN_TARGETS_GRAPHICS_H
#define SHAPEGEN_TARGETS_GRAPHICS_H

#include <string>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureFiled.h"

class VisualFile;

// Graphics(name) or Graphics(SCALE,name): the lattice points inside a
// graphics model, voxelized by the mesh converter; SCALE (1 when not given)
// multiplies the model's coordinates first, exactly as the converter's
// SCALE argument does, so both give the same samples. A scale that is not a
// positive number fails the figure's text. The model type is the extension of the file's own name
// (the text after the last full stop that follows the last slash: "obj" for
// "../Misc/model.obj"), without regard to case. A name without an extension,
// of an unknown type, or a model the reader refuses leaves the figure empty.
// The points keep composition (1, 1, 1); only those strictly inside the
// construction limits are taken. The lattice vectors stay the defaults.
class Graphics : public FigureFiled {
    FIGURE_REGISTRATION_OPEN(Graphics, 0)
public:
    Graphics();
    ~Graphics() override;

    // Makes the model of the file's type and reads it; false when the name
    // has no extension, the type is unknown or the reader refuses the file
    // (the model is then dropped).
    bool Load() override;
    // The parameter list, then the check of the scale.
    const char* ProcessParam(const char* text) override;
    // Takes the model's lattice points within the limits, then releases the
    // model.
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the scaled model's lattice, as BuildMe found it from the
    // model's vertices (empty without a model, unbounded when its type
    // cannot tell).
    LatticeBounds OwnBounds() const override { return modelBox; }

    // The extension of the last component of a path ("obj" for
    // "../Misc/test.obj"); empty when that component has no full stop.
    static std::string TypeName(const std::string& path);
    // The first numeric parameter, 1 without one.
    double GetScale() const { return param.empty() ? 1.0 : param[0]; }

protected:
    // Scales the model and finds modelBox from its vertices, once.
    void PrepareBounds() override;

private:
    VisualFile* file; // owned; null before Load and after BuildMe
    LatticeBounds modelBox;
    bool prepared = false; // the model is scaled and modelBox found
};

#endif
