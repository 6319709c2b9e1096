/*
 * Turns the text of a Wavefront OBJ file into the model's lists, one statement per line. Read
 * splits each line into a leading word and the rest, lets DecodeObj class the word, and appends
 * vertices, triangles with their normals, materials or line entries. Face indices are checked
 * against the vertices read so far, so a vertex must come before the faces that use it. Repeated
 * reads add to the same lists, while normals are kept for one call only.
 */
#include "meshconv/VisualFileObj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/TextInput.h"
#include "General/Tokenizer.h"
#include "meshconv/ObjWords.h"
#include "meshconv/TextHelpers.h"

namespace {

const int maxBadWordMessages = 10;
// A line of 255 characters holds at most 128 blank-separated tokens.
const size_t maxFaceCorners = 128;

// Up to three numbers of the text, one per blank-separated token (runs of
// blanks separate like one); numbers not present keep their values, tokens
// that do not parse read as 0.
void ReadCoordinates(char* text, Vect3<double>& v)
{
    Tokenizer tok(text, " ");
    for (size_t i = 0; i < 3; ++i) {
        const char* t = tok.Next();
        if (t == nullptr) break;
        double value = 0.0;
        NumberList number(t);
        // Setting 0 here keeps a failed parse from leaving anything else behind: "1 x 3" reads as
        // 1, 0, 3.
        if (!number.Real(value)) value = 0.0;
        v.data[i] = value;
    }
}

} // namespace

// corners needs its three entries from the start, since the inside test writes to them without
// resizing. A faceRepeats of 1 makes that test use the full face list until Prepare finds repeats.
VisualFileObj::VisualFileObj()
    : nbx(0), nby(0), nbz(0), nat_sum(0), solidAngleOnly(false), preparedByCrossings(false), solidAngleSamples(0),
      exactSumSamples(0), faceRepeats(1), corners(3)
{
}

bool VisualFileObj::Write(const std::string&) { return false; }

bool VisualFileObj::Read(const std::string& FileName)
{
    TextFile f;
    if (!f.Open(FileName.c_str(), "OBJ_READ")) {
        if (f.Kind() == PathMissing) Message("cannot open input file %s.\n", FileName.c_str());
        return false;
    }
    // Indices in the file count its own vertices from 1; base shifts them past the vertices
    // already held. With 8 held, index 3 is stored as 3 - 1 + 8 = 10.
    const size_t base = cor3.size();
    int seed = static_cast<int>(std::time(nullptr) & 0x7fffffff);
    const int materialNumber = static_cast<int>(vertex.size());
    std::vector<Vect3<double>> normals; // this file's vertex normals
    int lineNumber = 0;
    int badWords = 0;
    bool badFaceReported = false;
    int groups = 0, objects = 0;
    // Next is given a limit of 255 characters and longer lines are skipped below, so the copy with
    // its terminator fits in 256 bytes.
    char buffer[256];
    char empty[1] = {'\0'};
    Vect3<int> cornerIndices[maxFaceCorners];

    std::string text;
    LineReader::Status st;
    while ((st = f.Next(text, sizeof(buffer) - 1)) != LineReader::LineEnd && st != LineReader::LineCapped) {
        // Skipped and blank lines count too, so that messages give the line's place in the file.
        ++lineNumber;
        if (st == LineReader::LineTooLong) {
            Message("\nOBJ_READ: Line %d is longer than %zu characters, skipped\n", lineNumber, sizeof(buffer) - 1);
            continue;
        }
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        S_control_blank(buffer);
        Tokenizer words(buffer, " ");
        char* word = words.Next();
        if (word == nullptr || word[0] == '#' || word[0] == '$') continue;
        const ObjWordCodes code = DecodeObj(word);
        char* rest = words.Rest() != nullptr ? words.Rest() : empty;

        switch (code) {
        case ObjWordV: {
            Reference<Item<double>> v(new Item<double>(0.0, 0.0, 0.0, 0.0, 0, -1));
            ReadCoordinates(rest, v->value);
            cor3.push_back(v);
            break;
        }
        case ObjWordVn: {
            Vect3<double> n;
            ReadCoordinates(rest, n);
            normals.push_back(n);
            break;
        }
        case ObjWordF: {
            Tokenizer tokens(rest, " ");
            size_t count = 0;
            bool valid = true;
            while (char* t = tokens.Next()) {
                if (count == maxFaceCorners) break;
                Vect3<int>& c = cornerIndices[count++];
                // The array is reused from face to face; clearing drops the numbers an earlier
                // face left in this slot.
                c.Clear();
                c.Load(t, "%d", '/');
                // Only vertices already read can be named: 1 to the count of this file's vertices.
                const long index = static_cast<long>(c.data[0]) - 1 + static_cast<long>(base);
                // With 8 vertices held before and 4 read from this file, index 4 gives 11 and
                // passes, while 5 gives 12, the size of cor3, and rules out the whole face.
                if (c.data[0] < 1 || index >= static_cast<long>(cor3.size())) valid = false;
            }
            if (!valid) {
                // Later bad faces of the same file are skipped without a message.
                if (!badFaceReported) Message("\nOBJ_READ: Bad vertex index on line %d, face skipped\n", lineNumber);
                badFaceReported = true;
                break;
            }
            // A polygon becomes the fan of triangles (0, k, k + 1) around its first corner.
            const size_t triangles = count < 3 ? 1 : count - 2;
            // Five corners give three triangles: (0, 1, 2), (0, 2, 3) and (0, 3, 4). Fewer than
            // three corners still give one item, whose order of 0 to 2 marks it as having no area.
            for (size_t k = 0; k < triangles; ++k) {
                const size_t pick[3] = {0, k + 1, k + 2};
                const size_t order = count < 3 ? count : 3;
                Reference<Item<double>> fc(new Item<double>(0.0, 0.0, 0.0, 0.0, 0, -1));
                Reference<ItemVertex> vx(new ItemVertex(materialNumber));
                for (size_t c = 0; c < order; ++c) {
                    const Vect3<int>& corner = cornerIndices[pick[c]];
                    fc->value.data[c] = static_cast<double>(corner.data[0] - 1) + static_cast<double>(base);
                    vx->material.data[c] = materialNumber;
                    // The third number of a corner, the 5 in 7/2/5, picks the normal; the second
                    // is not used.
                    const int n = corner.data[2];
                    // A normal index that names no normal of this file gives a zero normal.
                    if (n >= 1 && static_cast<size_t>(n) <= normals.size()) vx->Normal(c) = normals[n - 1];
                }
                fc->material = materialNumber;
                fc->order = static_cast<int>(order);
                face.push_back(fc);
                vertex.push_back(vx);
            }
            break;
        }
        case ObjWordUsemtl: {
            Reference<ItemMaterial> m(new ItemMaterial("Material", 0.0));
            Tokenizer tokens(rest, " ");
            if (const char* name = tokens.Next()) m->name = name;
            // Three separate statements fix the order of the draws, which the evaluation of
            // function arguments would leave open.
            const double red = Uniform_01_sample(seed);
            const double green = Uniform_01_sample(seed);
            const double blue = Uniform_01_sample(seed);
            m->rgba.Set(red, green, blue, 1.0);
            material.push_back(m);
            break;
        }
        case ObjWordL: {
            Tokenizer tokens(rest, " ");
            while (const char* t = tokens.Next()) {
                long index = 0;
                NumberList number(t);
                if (!number.Integer(index)) index = 0;
                line.push_back(Reference<ItemLine>(new ItemLine(static_cast<int>(index), materialNumber, 0)));
            }
            // The zero entry closes this polyline, so that the next l statement starts a new one
            // in the shared list.
            line.push_back(Reference<ItemLine>(new ItemLine(0, 0, 0)));
            break;
        }
        case ObjWordG:
            ++groups;
            break;
        case ObjWordO:
            ++objects;
            break;
        case ObjWordLastest:
            if (++badWords <= maxBadWordMessages)
                Message("\nOBJ_READ: Bad data on line %d, bad word %s\n", lineNumber, word);
            break;
        default: // recognised statements that carry nothing the lattice needs
            break;
        }
    }
    (void)groups;
    (void)objects;
    // A capped read gives false, yet everything appended before it stays in the model.
    return st != LineReader::LineCapped;
}
