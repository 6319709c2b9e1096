/*
 * Checks the pieces around the mesh reader: the file type names and the factory they lead to, the
 * model's limits and record types, the counted pointer that holds the records, and the text and
 * random number helpers. A type name becomes an enum value, which indexes the name table and
 * selects the class the factory creates; of these classes, the OBJ one alone can read. Where the
 * input range is small, the tests go through all of it: each file type, each byte value and each
 * order of releasing four holders.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Reference.h"
#include "meshconv/TextHelpers.h"
#include "meshconv/VisualFile.h"
#include "meshconv/VisualFileObj.h"
#include "meshconv/VisualFileType.h"

namespace {

// The whole name must match, so "stla" may not stop at "stl", nor "ob" pass for "obj". FileTypeEnd
// stands for no match.
TEST(VisualFileType, NamesMatchWithoutRegardToCase)
{
    struct Row {
        const char* text;
        VisualFileType expected;
        const char* why;
    };
    const std::vector<Row> rows = {
        {"obj", FIleTypeOBJ, "lower case"},
        {"Obj", FIleTypeOBJ, "mixed case"},
        {"OBJ", FIleTypeOBJ, "upper case"},
        {"ase", FIleTypeASE, "first entry"},
        {"wrl", FIleTypeWRL, "last entry"},
        {"stla", FIleTypeSTLA, "a name that begins with another"},
        {"Tria", FIleTypeTRIA, "a name that begins with another"},
        {".obj", FileTypeEnd, "leading dot"},
        {"", FileTypeEnd, "empty"},
        {"objobjob", FileTypeEnd, "more than seven characters"},
        {"ob", FileTypeEnd, "prefix of a name"},
        {"png", FileTypeEnd, "unknown"},
    };
    for (const Row& r : rows) EXPECT_EQ(VisualFileTypeFromString(r.text), r.expected) << r.text << ": " << r.why;
}

TEST(VisualFileType, TableAndNamesAgree)
{
    EXPECT_EQ(VisualFileTypeToString(FIleTypeTRIA), "TRIA");
    EXPECT_EQ(VisualFileTypeToString(FileTypeEnd), "");
    const char* const names[] = {"ASE", "BYU", "DXF",  "HRC", "IV",   "OBJ", "OOGL",
                                 "SMF", "STL", "STLA", "TRI", "TRIA", "VLA", "WRL"};
    // This must hold before the loop runs: names has 14 entries, and a larger FileTypeEnd would
    // read past its end.
    ASSERT_EQ(FileTypeEnd, 14);
    for (int t = 0; t < FileTypeEnd; ++t) {
        EXPECT_EQ(xmap[t], names[t]);
        EXPECT_EQ(VisualFileTypeFromString(names[t]), t) << names[t];
    }
    // The table has one entry beyond the types, an empty name, so FileTypeEnd is itself a valid
    // index.
    EXPECT_EQ(xmap[FileTypeEnd], "");
}

TEST(VisualFileType, FactoryMakesEmptyModelsOfEachType)
{
    for (int t = 0; t < FileTypeEnd; ++t) {
        // The factory returns a plain pointer that the caller owns.
        std::unique_ptr<VisualFile> file(CreateVisualFile(static_cast<VisualFileType>(t)));
        ASSERT_NE(file, nullptr) << xmap[t];
        EXPECT_TRUE(file->cor3.empty());
        EXPECT_EQ(file->GetIxyzSize(), 0u);
        EXPECT_FALSE(file->IsPrepared());
        // Write fails for the OBJ model too, not just for the placeholders.
        EXPECT_FALSE(file->Write("unused.txt")) << xmap[t];
        const bool isObj = t == FIleTypeOBJ;
        EXPECT_EQ(dynamic_cast<VisualFileObj*>(file.get()) != nullptr, isObj) << xmap[t];
        if (!isObj) {
            // Placeholders fail every operation and write nothing.
            EXPECT_FALSE(file->Read(DDA_SOURCE_DIR "/Misc/test.obj")) << xmap[t];
            // The directory does not exist, so no file could be left behind even if a placeholder
            // tried to write.
            EXPECT_FALSE(file->VoxlatWrite("/nonexistent/unused.txt")) << xmap[t];
            // This tells a placeholder from an empty OBJ model, whose PrepareLattice succeeds with
            // no points.
            EXPECT_FALSE(file->PrepareLattice()) << xmap[t];
        }
    }
    EXPECT_EQ(CreateVisualFile(FileTypeEnd), nullptr);
    EXPECT_EQ(CreateVisualFile(static_cast<VisualFileType>(99)), nullptr);
}

TEST(VisualFile, ValueLimits)
{
    VisualFileObj file;
    Vect3<double> mins, aves, maxs;
    file.ValueLimits(mins, aves, maxs);
    // Without vertices the limits keep their starting values, with the minimum above the maximum,
    // and the average is 0 rather than a division by zero.
    EXPECT_EQ(mins, Vect3<double>(1e30, 1e30, 1e30));
    EXPECT_EQ(aves, Vect3<double>(0, 0, 0));
    EXPECT_EQ(maxs, Vect3<double>(-1e30, -1e30, -1e30));

    const double points[3][3] = {{1, -2, 3}, {-1, 4, 3}, {3, 1, -3}};
    for (const auto& p : points) {
        Reference<VisualFile::Item<double>> v(new VisualFile::Item<double>(0.0, 0.0, 0.0, 0.0, 0, -1));
        v->value.Set(p[0], p[1], p[2]);
        // The list shares the record through the counted pointer, so it outlives v at the end of
        // each pass.
        file.cor3.push_back(v);
    }
    file.ValueLimits(mins, aves, maxs);
    // For z the values 3, 3, -3 give minimum -3, average 3 / 3 = 1 and maximum 3. The average is
    // that of the vertices; the middle of the box would be 0.
    EXPECT_EQ(mins, Vect3<double>(-1, -2, -3));
    EXPECT_EQ(aves, Vect3<double>(1, 1, 1));
    EXPECT_EQ(maxs, Vect3<double>(3, 4, 3));
}

TEST(VisualFile, ItemRecordsTakeTheirConstructorValues)
{
    // Each argument has its own number, so two swapped fields would show. One number fills all
    // components of its field.
    VisualFile::Item<double> item(2.0, 3.0, 4.0, 5.0, 6, 7);
    EXPECT_EQ(item.Value(), Vect3<double>(2, 2, 2));
    EXPECT_EQ(item.Normal(), Vect3<double>(3, 3, 3));
    EXPECT_EQ(item.TexUv().data[0], 4.0);
    EXPECT_EQ(item.TexUv().data[1], 4.0);
    EXPECT_EQ(item.Area(), 5.0);
    EXPECT_EQ(item.Order(), 6);
    EXPECT_EQ(item.Material(), 7);

    VisualFile::ItemVertex corners(4);
    EXPECT_EQ(corners.Material(), Vect3<int>(4, 4, 4));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(corners.Normal(i), Vect3<double>(0, 0, 0));
    EXPECT_THROW(corners.Normal(3), std::out_of_range);

    VisualFile::ItemMaterial m("steel", 0.5);
    EXPECT_EQ(m.Name(), "steel");
    EXPECT_EQ(m.Rgba(), Vect4<double>(0.5, 0.5, 0.5, 0.5));

    VisualFile::ItemLine l(1, 2, 3);
    // Three fields in one check: 1 * 100 + 2 * 10 + 3 = 123.
    EXPECT_EQ(l.Dex() * 100 + l.Material() * 10 + l.Prune(), 123);
}

// Counts its deletions.
struct Counted {
    explicit Counted(int& d) : deleted(d) {}
    virtual ~Counted() { ++deleted; }
    // The counter belongs to the test and must outlive the last holder, so the tests declare it
    // outside the holders' block.
    int& deleted;
};

TEST(Reference, LastHolderDeletesOnce)
{
    // Every order of destroying the original and its three copies.
    std::vector<int> order = {0, 1, 2, 3};
    // next_permutation reaches all 24 orders because the list starts sorted.
    do {
        int deleted = 0;
        {
            // Holding each Reference through a unique_ptr lets the test destroy them one at a time
            // in any order.
            std::vector<std::unique_ptr<Reference<Counted>>> holders;
            holders.emplace_back(new Reference<Counted>(new Counted(deleted)));
            for (int i = 0; i < 3; ++i) holders.emplace_back(new Reference<Counted>(*holders[0]));
            EXPECT_EQ(holders[0]->Count(), 4);
            for (size_t k = 0; k < order.size(); ++k) {
                // Checked before each release: while one holder is left, the object must still
                // exist.
                EXPECT_EQ(deleted, 0);
                holders[order[k]].reset();
            }
            EXPECT_EQ(deleted, 1);
        }
        EXPECT_EQ(deleted, 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Reference, AssignmentReleasesTheOldHolding)
{
    int deletedA = 0, deletedB = 0;
    {
        Reference<Counted> a(new Counted(deletedA));
        Reference<Counted> b(new Counted(deletedB));
        Reference<Counted> c(a);
        const Reference<Counted>& same = a;
        a = same; // nothing happens
        // Self-assignment must neither drop nor add a holder; a and c still share the first
        // object.
        EXPECT_EQ(a.Count(), 2);
        a = b; // a leaves its object to c
        EXPECT_EQ(deletedA, 0);
        EXPECT_EQ(b.Count(), 2);
        c = b; // the last holder of the first object goes
        EXPECT_EQ(deletedA, 1);
        EXPECT_EQ(b.Count(), 3);
        EXPECT_EQ(&*c, b.Ptr());
        // The member refers to the counter given at construction, so its address tells which
        // object c now holds.
        EXPECT_EQ(&c->deleted, &deletedB);
    }
    EXPECT_EQ(deletedB, 1);
    Reference<Counted> empty(nullptr); // a null object is never deleted
    EXPECT_EQ(empty.Ptr(), nullptr);
}

TEST(TextHelpers, ControlCharacters)
{
    for (int c = 0; c < 256; ++c) EXPECT_EQ(C_is_control(static_cast<unsigned char>(c)), c <= 31 || c >= 128) << c;
    // The literal is split because e and f are hex digits and would otherwise be read as part of
    // the escapes before them.
    char text[] = "a\tb\rc\nd\x7f"
                  "e\xc3\xa9"
                  "f g";
    const size_t length = sizeof(text) - 1;
    S_control_blank(text);
    // Bytes are replaced one for one, so the two bytes c3 a9 become two blanks and the length
    // stays the same. The byte 7f is not a control character here and is kept.
    EXPECT_EQ(std::string(text), "a b c d\x7f"
                                 "e  f g");
    EXPECT_EQ(std::string(text).size(), length);
}

TEST(TextHelpers, MinimalStandardGenerator)
{
    // The generator against a plain 64-bit computation of the same recurrence.
    for (int start : {1, 12345, 2147483646}) {
        int seed = start;
        int64_t expected = start;
        for (int i = 0; i < 1000; ++i) {
            // The product can reach about 3.6e13, too large for 32 bits, so the check is done in
            // 64.
            expected = expected * 16807 % 2147483647;
            const double r = Uniform_01_sample(seed);
            // The seed is advanced in place. Once it differs, later steps would differ too, so the
            // test stops at the first mismatch.
            ASSERT_EQ(seed, expected) << "start " << start << ", step " << i;
            EXPECT_EQ(r, static_cast<double>(expected) * 4.656612875e-10);
            EXPECT_GT(r, 0.0);
            EXPECT_LT(r, 1.0);
        }
    }
    // A seed of 0 becomes 2147483647, whose successor is 0 again.
    int seed = 0;
    // A seed of 0 thus gives 0.0 on every call; the open range checked above needs a seed from 1
    // to 2147483646.
    EXPECT_EQ(Uniform_01_sample(seed), 0.0);
    EXPECT_EQ(seed, 0);
}

} // namespace
