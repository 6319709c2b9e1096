/*
 * Turns a graphics model into lattice points. Load chooses a reader by the file's extension and
 * keeps the model it reads; PrepareBounds scales that model once and records its lattice box;
 * BuildMe voxelizes it within the limits, copies the points into myDipoles and frees it. A null
 * file pointer stands for no model at every stage, and the figure then stays empty.
 */
#include "shapegen/Targets/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "General/Messages.h"
#include "meshconv/VisualFile.h"
#include "meshconv/VisualFileType.h"

REGISTER_FIGURE(Graphics)

Graphics::Graphics() : file(nullptr), modelBox(LatticeBounds::Empty()) {}

Graphics::~Graphics() { delete file; }

std::string Graphics::TypeName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A full stop in a directory name does not count: in "../Misc/model" the last one is at 1 but
    // the name starts at 8, so the type is empty.
    if (dot == std::string::npos || dot < base) return std::string();
    return path.substr(dot + 1);
}

bool Graphics::Load()
{
    myDipoles.clear();
    delete file;
    file = nullptr;
    // A newly read model has not been scaled yet, so PrepareBounds must run again for it.
    prepared = false;
    const std::string type = TypeName(fileName);
    if (type.empty()) {
        loadFailure =
            "its name has no extension to tell the model type (the types read: " + ReadVisualFileTypes() + ")";
        return false;
    }
    file = CreateVisualFile(VisualFileTypeFromString(type));
    if (file == nullptr || !file->HasReader()) {
        loadFailure = "no reader knows the model type '" + type + "' (the types read: " + ReadVisualFileTypes() + ")";
        delete file;
        file = nullptr;
        return false;
    }
    if (file->Read(fileName)) return true;
    delete file;
    file = nullptr;
    return false;
}

const char* Graphics::ProcessParam(const char* text)
{
    const char* r = Figure::ProcessParam(text);
    if (r == nullptr) return nullptr;
    const double scale = GetScale();
    if (!(std::isfinite(scale) && scale > 0.0)) {
        parserCurPos = 0;
        Message("Graphics::ProcessParam. The scale %g is not a positive number.\n", scale);
        return nullptr;
    }
    return r;
}

void Graphics::PrepareBounds()
{
    if (prepared) return;
    // Set before the work, because Scale changes the model in place: a second pass at scale 2
    // would enlarge it by 4.
    prepared = true;
    modelBox = LatticeBounds::Empty();
    if (file == nullptr) return;
    if (GetScale() != 1.0) file->Scale(GetScale());
    int boxLo[3], boxHi[3];
    modelBox = file->LatticeBox(boxLo, boxHi) ? LatticeBounds::Box(Vect3<int>(boxLo[0], boxLo[1], boxLo[2]),
                                                                   Vect3<int>(boxHi[0], boxHi[1], boxHi[2]))
                                              : LatticeBounds::Unbounded();
    if (modelBox.IsEmpty()) modelBox = LatticeBounds::Empty();
    // A model the lattice cannot hold (scaled beyond it, or with a vertex
    // that is no number) is refused as a file that does not read, with why.
    const std::string why = file->LatticeRefusal();
    if (!why.empty()) {
        loaded = false;
        char scale[64];
        std::snprintf(scale, sizeof scale, "%g", GetScale());
        loadFailure = GetScale() != 1.0 ? "at scale " + std::string(scale) + " " + why : why;
    }
}

void Graphics::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    PrepareBounds();
    if (file == nullptr) return;
    // Only the points strictly inside the limits can be kept: the model is
    // voxelized there only.
    int lo[3], hi[3];
    for (size_t k = 0; k < 3; ++k) {
        // The smallest and largest integers strictly between the limits: 2.0 and 5.0 give 3 to 4,
        // 2.5 and 5.5 give 3 to 5. The clamps keep infinite limits convertible to int.
        lo[k] = static_cast<int>(std::max(-32769.0, std::floor(minn[k]) + 1));
        hi[k] = static_cast<int>(std::min(32768.0, std::ceil(maxx[k]) - 1));
    }
    file->SetWindow(lo, hi);
    if (file->PrepareLattice()) {
        const Vect3<unsigned char> m(1, 1, 1);
        for (size_t i = 0; i < file->GetIxyzSize(); ++i) {
            const Vect3<short int> p = file->Ixyz(i);
            if (IsPointInsideLimits(Vect3<double>(p.data[0], p.data[1], p.data[2]), minn, maxx))
                myDipoles.insert(DipoleIndexed(p, -1, m));
        }
    }
    // The points are copied by now. modelBox stays, so OwnBounds still answers after the model is
    // gone.
    delete file;
    file = nullptr;
}
