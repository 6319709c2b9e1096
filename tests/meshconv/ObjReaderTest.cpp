/*
 * Feeds short OBJ texts to the reader and checks the records left in the model together with the
 * exact text sent to standard error. Most tests go through ReadText, which writes the text to a
 * temporary file and captures stream 2 while Read runs. A model can be read into repeatedly:
 * vertices, faces and corner records pile up, while line numbers, message limits and the table of
 * normals start afresh with each reading. Tests that reuse one model therefore depend on the order
 * of their readings.
 */
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshconv/ObjWords.h"
#include "meshconv/VisualFileObj.h"
#include "tests/util/TestUtil.h"

namespace {

// Reads the text as an OBJ file into the model; returns what went to
// standard error.
std::string ReadText(VisualFileObj& model, const std::string& text, bool* result = nullptr)
{
    testutil::TempDir dir;
    const std::string path = dir.File("model.obj");
    // A failed write is recorded without stopping, because ASSERT_TRUE needs a function that
    // returns void.
    EXPECT_TRUE(testutil::WriteFile(path, text));
    testutil::CaptureStream err(2);
    const bool ok = model.Read(path);
    if (result != nullptr) *result = ok;
    return err.Text();
}

// The value holds the three corners as doubles: zero-based positions in cor3 over all readings,
// not the one-based numbers of the text.
Vect3<double> Corners(const VisualFileObj& model, size_t face) { return model.face.at(face)->value; }

TEST(ObjWords, EveryWordDecodesToItsCode)
{
    // ObjWordLastest is both the number of words and the answer for "no such word", so the loop
    // below covers the whole table.
    ASSERT_EQ(ObjWordLastest, 35);
    for (int code = 0; code < ObjWordLastest; ++code) {
        std::string word = ObjWords[code];
        EXPECT_EQ(DecodeObj(word.c_str()), code) << word;
        // The cast to unsigned char is needed because tolower is undefined for a negative char.
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(DecodeObj(word.c_str()), code) << word;
    }
    EXPECT_EQ(DecodeObj("Usemtl"), ObjWordUsemtl);
    // A word must match in full: neither "vx" nor a run of 32 letters may pass as "v". Empty and
    // null input find no word either.
    EXPECT_EQ(DecodeObj("vx"), ObjWordLastest);
    EXPECT_EQ(DecodeObj(""), ObjWordLastest);
    EXPECT_EQ(DecodeObj(std::string(32, 'v').c_str()), ObjWordLastest);
    EXPECT_EQ(DecodeObj(nullptr), ObjWordLastest);
}

TEST(ObjReader, Vertices)
{
    struct Row {
        const char* line;
        Vect3<double> expected;
        const char* why;
    };
    const std::vector<Row> rows = {
        {"v 1.5 -2 3\n", {1.5, -2, 3}, "three coordinates"},
        {"v 1 2\n", {1, 2, 0}, "a missing coordinate is 0"},
        {"V 4 5 6\n", {4, 5, 6}, "keywords in any case"},
        {"v 1 2 3 4\n", {1, 2, 3}, "extra values are ignored"},
        {"v\t7\t8\t9\r\n", {7, 8, 9}, "tabs and carriage returns are blanks"},
        {"v  -0.5 0.5   0.25\n", {-0.5, 0.5, 0.25}, "runs of blanks separate like one"},
        {"v 1 x 3\n", {1, 0, 3}, "a number that does not parse reads as 0"},
        {"v\n", {0, 0, 0}, "no numbers"},
    };
    for (const Row& r : rows) {
        VisualFileObj model;
        EXPECT_EQ(ReadText(model, r.line), "") << r.why;
        ASSERT_EQ(model.cor3.size(), 1u) << r.why;
        // Exact comparison works because the coordinates in the table are whole numbers or binary
        // fractions. A token that does not parse still uses up its place: in "v 1 x 3" the 3 lands
        // in z, not in y.
        EXPECT_EQ(model.cor3[0]->value, r.expected) << r.why;
        EXPECT_EQ(model.cor3[0]->material, -1);
        EXPECT_EQ(model.cor3[0]->order, 0);
    }
}

TEST(ObjReader, FaceIndicesCountFromTheVerticesAlreadyHeld)
{
    VisualFileObj model;
    std::string first;
    for (int i = 0; i < 10; ++i) first += "v " + std::to_string(i) + " 0 0\n";
    ReadText(model, first);
    const std::string second = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nv 1 1 0\nv 1 0 1\nv 0 1 1\nv 1 1 1\n"
                               "vn 1 0 0\nvn 0 1 0\nvn 0 0 1\n"
                               "f 1//1 2//2 3//3\n";
    ReadText(model, second);
    ASSERT_EQ(model.cor3.size(), 18u);
    ASSERT_EQ(model.face.size(), 1u);
    // Ten vertices were held before this file, so its index 1 becomes 10 + 1 - 1 = 10. An index
    // counted over the whole model would give 0, 1, 2 instead.
    EXPECT_EQ(Corners(model, 0), Vect3<double>(10, 11, 12));
    EXPECT_EQ(model.face[0]->order, 3);
    ASSERT_EQ(model.vertex.size(), 1u);
    EXPECT_EQ(model.vertex[0]->Normal(0), Vect3<double>(1, 0, 0));
    EXPECT_EQ(model.vertex[0]->Normal(1), Vect3<double>(0, 1, 0));
    EXPECT_EQ(model.vertex[0]->Normal(2), Vect3<double>(0, 0, 1));
    // Normals of the first file do not carry over.
    ReadText(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//2 3//3\n");
    // Now 18 vertices are held, so index 1 becomes 18. This file has no vn line, so normal index 1
    // finds nothing and the corner's normal stays zero.
    EXPECT_EQ(Corners(model, 1), Vect3<double>(18, 19, 20));
    EXPECT_EQ(model.vertex[1]->Normal(0), Vect3<double>(0, 0, 0));
}

TEST(ObjReader, CornerForms)
{
    VisualFileObj model;
    // The two normals differ in the sign of z, so a corner's normal shows which index was used.
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nvn 0 0 -1\n"
                             "f 1 2 3\n"
                             "f 1/1 2/1 3/1\n"
                             "f 1//2 2//2 3//2\n"
                             "f 1/1/1 2/1/1 3/1/9\n" // a normal index that names no normal
                             "f 1 2\n";
    EXPECT_EQ(ReadText(model, text), "");
    ASSERT_EQ(model.face.size(), 5u);
    for (size_t f = 0; f < 4; ++f) {
        EXPECT_EQ(Corners(model, f), Vect3<double>(0, 1, 2)) << f;
        EXPECT_EQ(model.face[f]->order, 3);
    }
    EXPECT_EQ(model.vertex[0]->Normal(0), Vect3<double>(0, 0, 0));
    EXPECT_EQ(model.vertex[2]->Normal(2), Vect3<double>(0, 0, -1));
    EXPECT_EQ(model.vertex[3]->Normal(1), Vect3<double>(0, 0, 1));
    // With two normals read, index 9 leaves this corner's normal at zero; the face is kept and no
    // message is printed.
    EXPECT_EQ(model.vertex[3]->Normal(2), Vect3<double>(0, 0, 0));
    EXPECT_EQ(model.face[4]->order, 2); // kept; it adds nothing to the inside test
    // Each face has its corner record at the same position in vertex, the two-corner face
    // included.
    EXPECT_EQ(model.vertex.size(), model.face.size());
}

TEST(ObjReader, PolygonsBecomeFansOfTriangles)
{
    VisualFileObj model;
    const std::string text = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 1 0\n"
                             "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
                             "f 1 2 3 4 5\n";
    ReadText(model, text);
    ASSERT_EQ(model.face.size(), 5u);
    // Triangle k of a polygon takes corners 0, k + 1 and k + 2: four corners give two triangles
    // and five give three, hence five faces from two lines.
    const Vect3<double> expected[] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    for (size_t f = 0; f < 5; ++f) {
        EXPECT_EQ(Corners(model, f), expected[f]) << f;
        EXPECT_EQ(model.face[f]->order, 3);
    }
}

TEST(ObjReader, FacesNamingNoVertexAreSkippedWithOneMessage)
{
    VisualFileObj model;
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                             "f 0 1 2\n"          // 0 names no vertex
                             "f 1 2 4\n"          // beyond the vertices read
                             "f -1 1 2\n"         // relative indices are not taken
                             "f 1 2 4294967298\n" // beyond int: no wrap onto vertex 2
                             "f 1 2 3\n"
                             "f 1 2 3 99\n";
    bool ok = false;
    EXPECT_EQ(ReadText(model, text, &ok), "\nOBJ_READ: Bad vertex index on line 4, face skipped\n");
    EXPECT_TRUE(ok);
    // The polygon 1 2 3 99 adds nothing, not even the triangle 1 2 3 of its fan: one bad corner
    // drops the whole face.
    ASSERT_EQ(model.face.size(), 1u);
    EXPECT_EQ(Corners(model, 0), Vect3<double>(0, 1, 2));
    // One message per file.
    EXPECT_EQ(ReadText(model, "f 5 6 7\n"), "\nOBJ_READ: Bad vertex index on line 1, face skipped\n");
}

TEST(ObjReader, LinesThatChangeNothing)
{
    const std::vector<std::string> lines = {
        "# comment\n",    "#comment\n", "$ comment\n",  "$comment\n", "\n",
        "   \n",          "\t\r\n",     "vt 0.5 0.5\n", "s 1\n",      "s off\n",
        "mtllib a.mtl\n", "g group\n",  "o object\n",   "vp 1 2\n",   "# v 1 2 3\n",
    };
    for (const std::string& l : lines) {
        VisualFileObj model;
        bool ok = false;
        EXPECT_EQ(ReadText(model, l, &ok), "") << l;
        EXPECT_TRUE(ok);
        EXPECT_TRUE(model.cor3.empty() && model.face.empty() && model.vertex.empty() && model.material.empty() &&
                    model.line.empty())
            << l;
    }
}

TEST(ObjReader, BadWordsAreReportedTenTimesAtMost)
{
    std::string text;
    for (int i = 0; i < 12; ++i) text += "bogus" + std::to_string(i) + " 1 2\n";
    VisualFileObj model;
    bool ok = false;
    const std::string err = ReadText(model, text, &ok);
    std::string expected;
    for (int i = 1; i <= 10; ++i)
        expected +=
            "\nOBJ_READ: Bad data on line " + std::to_string(i) + ", bad word bogus" + std::to_string(i - 1) + "\n";
    EXPECT_EQ(err, expected);
    EXPECT_TRUE(ok);
    // The count starts again with each file, and the word is shown as written.
    EXPECT_EQ(ReadText(model, "v 1 2 3\nVX 1\n"), "\nOBJ_READ: Bad data on line 2, bad word VX\n");
}

TEST(ObjReader, MaterialsAndPolylines)
{
    VisualFileObj model;
    ReadText(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nusemtl steel\nusemtl\nl 1 2 3\nl 4\nf 1 2 3\n");
    // A usemtl line without a name still adds a material, under the name "Material".
    ASSERT_EQ(model.material.size(), 2u);
    EXPECT_EQ(model.material[0]->name, "steel");
    EXPECT_EQ(model.material[1]->name, "Material");
    for (const auto& m : model.material) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_GT(m->rgba.data[c], 0.0);
            EXPECT_LT(m->rgba.data[c], 1.0);
        }
        EXPECT_EQ(m->rgba.data[3], 1.0);
    }
    // A polyline gives one record for each vertex number and then a record of zeros that ends it:
    // 4 records for "l 1 2 3" and 2 for "l 4". The numbers stay one-based, which leaves 0 free as
    // the end mark.
    const int expected[][3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 0}};
    ASSERT_EQ(model.line.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(model.line[i]->dex, expected[i][0]) << i;
        EXPECT_EQ(model.line[i]->material, expected[i][1]) << i;
        EXPECT_EQ(model.line[i]->prune, expected[i][2]) << i;
    }
    // The material number of a reading is the count of corner records before it.
    EXPECT_EQ(model.face[1]->material, 0);
    // The second face follows both usemtl lines and still has material 0, so they do not change
    // the number within a reading. Two faces have left two corner records by now, so the next
    // reading's number is 2, on the face and at its three corners.
    ReadText(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_EQ(model.face[2]->material, 2);
    EXPECT_EQ(model.vertex[2]->material, Vect3<int>(2, 2, 2));
}

TEST(ObjReader, MissingFile)
{
    VisualFileObj model;
    // ReadText cannot serve here, since it creates the file it reads.
    testutil::CaptureStream err(2);
    EXPECT_FALSE(model.Read("/nonexistent/model.obj"));
    EXPECT_EQ(err.Text(), "cannot open input file /nonexistent/model.obj.\n");
    EXPECT_TRUE(model.cor3.empty());
}

TEST(ObjReader, LongLinesAreSkippedWhole)
{
    // The rest of a line longer than 255 characters is never read as a line of its own.
    VisualFileObj model;
    // The first line has 7 + 250 + 5 = 262 characters. Reading it in pieces of 255 would leave the
    // tail "4 5 6" to be taken for a new line; skipping it whole also drops the valid "v 1 2 3" at
    // its start.
    const std::string text = "v 1 2 3" + std::string(250, ' ') + "4 5 6\nv 7 8 9\n";
    EXPECT_EQ(ReadText(model, text), "\nOBJ_READ: Line 1 is longer than 255 characters, skipped\n");
    ASSERT_EQ(model.cor3.size(), 1u);
    EXPECT_EQ(model.cor3[0]->value, Vect3<double>(7, 8, 9));
}

TEST(ObjReader, EveryPrefixOfAModelReads)
{
    testutil::ForEveryPrefix(testutil::ReadFile(DDA_SOURCE_DIR "/Misc/test.obj"), "prefix.obj",
                             [](const std::string& path, size_t n) {
                                 VisualFileObj model;
                                 testutil::CaptureStream err(2);
                                 // A cut can fall inside a keyword, a number or a face, and the
                                 // reading must still succeed. A failed ASSERT leaves this lambda,
                                 // not the test function.
                                 ASSERT_TRUE(model.Read(path)) << n;
                                 // The messages are taken and dropped, because they depend on
                                 // where the cut falls.
                                 err.Text();
                                 EXPECT_TRUE(model.PrepareLattice()) << n;
                             });
}

} // namespace
