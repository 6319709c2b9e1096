// Every construction string of the corpus (tests/golden/corpus.txt: the
// shipped pool, the docs' examples, the fuzz seeds and the figure texts of
// the test tables) builds the target it built when its expected result was
// recorded (tests/golden/expected.txt): the same status, the same shape file
// byte for byte (kept as its SHA-256), the same solver-facing facts and the
// same messages.
//
// To record the results again on purpose, after a deliberate change:
//   tests/golden/regenerate.sh [BUILD_DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Threads.h"
#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"
#include "tests/golden/Corpus.h"
#include "tests/util/Sha256.h"
#include "tests/util/TestUtil.h"

namespace {

using corpus::Entry;
using corpus::ReadCorpus;

const std::string expectedFile = std::string(DDA_SOURCE_DIR) + "/tests/golden/expected.txt";

// The key of an entry in expected.txt.
std::string Key(const Entry& e) { return std::to_string(e.limit) + "\t" + e.text; }

// What building an entry gives, as one tab-separated record: status,
// dipoles, the solver-facing facts after PostBuild, the SHA-256 of the shape
// file ("-" when none was written) and of the messages.
struct Outcome {
    std::string record;
    std::string messages;
};

Outcome Build(const Entry& e)
{
    const std::string runDir = corpus::RunDir();
    testutil::TempDir dir;
    const std::string shapeFile = dir.File("target.out");
    char old[4096];
    Outcome o;
    if (::getcwd(old, sizeof old) == nullptr || ::chdir(runDir.c_str()) != 0) {
        o.record = "cannot enter " + runDir;
        return o;
    }
    const double l = e.limit;
    ConstructTarget t(nullptr, Vect3<double>(-l, -l, -l), Vect3<double>(l, l, l));
    std::string shape = "-";
    std::ostringstream facts;
    {
        testutil::CaptureStream err(2);
        if (t.FromString(e.text) && t.Build()) {
            t.PostBuild();
            if (t.Save(shapeFile.c_str())) shape = testutil::Sha256(testutil::ReadFile(shapeFile));
            facts << "nat0=" << t.Nat0() << " box=" << t.Nx() << "x" << t.Ny() << "x" << t.Nz()
                  << " ncomp=" << t.NcompNeed() << " aniso=" << static_cast<int>(t.Ianiso())
                  << " jpbc=" << static_cast<int>(t.Jpbc()) << " angles=" << t.Angles().size();
        } else {
            facts << "not built";
        }
        o.messages = err.Text();
    }
    if (::chdir(old) != 0) o.messages += "\n(cannot return to the working directory)";
    std::ostringstream r;
    r << "status=" << static_cast<int>(t.GetStatus()) << "\tdipoles=" << t.Dipoles().size() << "\t" << facts.str()
      << "\t" << shape << "\t" << testutil::Sha256(o.messages);
    o.record = r.str();
    return o;
}

std::map<std::string, std::string> ReadExpected()
{
    std::map<std::string, std::string> expected;
    std::istringstream in(testutil::ReadFile(expectedFile));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // LIMIT \t TEXT \t record (the record has four tabs of its own).
        size_t cut = line.size();
        for (int tabs = 0; tabs < 5 && cut != std::string::npos; ++tabs) cut = line.rfind('\t', cut - 1);
        if (cut == std::string::npos) continue;
        expected[line.substr(0, cut)] = line.substr(cut + 1);
    }
    return expected;
}

bool Regenerating() { return std::getenv("DDA_REGENERATE_GOLDEN") != nullptr; }

class GoldenCorpus : public ::testing::TestWithParam<Entry> {};

TEST_P(GoldenCorpus, BuildsAsRecorded)
{
    if (Regenerating()) GTEST_SKIP() << "regenerating";
    static const std::map<std::string, std::string> expected = ReadExpected();
    const Entry& e = GetParam();
    const auto it = expected.find(Key(e));
    ASSERT_NE(it, expected.end()) << "no recorded result; run tests/golden/regenerate.sh";
    const Outcome o = Build(e);
    EXPECT_EQ(o.record, it->second) << "messages:\n" << o.messages;
}

std::string Name(const ::testing::TestParamInfo<Entry>& info) { return "line" + std::to_string(info.param.line); }

INSTANTIATE_TEST_SUITE_P(Corpus, GoldenCorpus, ::testing::ValuesIn(ReadCorpus()), Name);

// Writes expected.txt from the code as it is (regenerate.sh runs it).
TEST(GoldenCorpusRecord, Regenerate)
{
    if (!Regenerating()) GTEST_SKIP() << "runs only to record the results (DDA_REGENERATE_GOLDEN)";
    std::ostringstream out;
    out << "# Recorded by tests/golden/regenerate.sh: LIMIT, STRING, status, dipoles, facts after PostBuild,\n"
        << "# SHA-256 of the shape file and of the messages (tab-separated).\n";
    for (const Entry& e : ReadCorpus()) out << Key(e) << "\t" << Build(e).record << "\n";
    ASSERT_TRUE(testutil::WriteFile(expectedFile, out.str()));
}

// The shape file written slab by slab is the whole target's file, byte for
// byte: slabs of one x plane (so that clone copies cross slab edges), on one
// thread and on three; and so is the completed target's file (shifted, with
// a loaded figure's lattice vectors) written slab by slab.
class StreamedCorpus : public ::testing::TestWithParam<Entry> {};

TEST_P(StreamedCorpus, WritesTheWholeTargetsFile)
{
    const Entry& e = GetParam();
    const std::string runDir = std::string(DDA_DATA_DIR) + "/../run";
    testutil::TempDir dir;
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(runDir.c_str()), 0);
    const double l = e.limit;
    const Vect3<double> minn(-l, -l, -l), maxx(l, l, l);
    std::string whole, streamed[2], completed, completedStreamed[2];
    bool built = false;
    {
        testutil::CaptureStream err(2);
        ConstructTarget t(nullptr, minn, maxx);
        built = t.FromString(e.text) && t.Build() && t.Save(dir.File("whole.out").c_str());
        if (built) {
            t.Headings() = e.text;
            t.PostBuild();
            if (t.Save(dir.File("completed.out").c_str())) completed = testutil::ReadFile(dir.File("completed.out"));
            ConstructTarget s(nullptr, minn, maxx);
            s.FromString(e.text);
            for (int n = 0; n < 2; ++n) {
                SetThreadCount(n == 0 ? 1 : 3);
                const std::string name = dir.File("streamed" + std::to_string(n) + ".out");
                if (s.SaveStreamed(name.c_str(), 1)) streamed[n] = testutil::ReadFile(name);
                ConstructTarget c(nullptr, minn, maxx);
                c.FromString(e.text);
                c.Headings() = e.text;
                if (c.SaveCompletedStreamed(name.c_str(), 1)) completedStreamed[n] = testutil::ReadFile(name);
            }
            SetThreadCount(0);
            whole = testutil::ReadFile(dir.File("whole.out"));
        }
    }
    ASSERT_EQ(::chdir(old), 0);
    if (!built) GTEST_SKIP() << "builds no target";
    EXPECT_TRUE(testutil::SameText(streamed[0], whole)) << "one thread";
    EXPECT_TRUE(testutil::SameText(streamed[1], whole)) << "three threads";
    ASSERT_FALSE(completed.empty());
    EXPECT_TRUE(testutil::SameText(completedStreamed[0], completed)) << "completed, one thread";
    EXPECT_TRUE(testutil::SameText(completedStreamed[1], completed)) << "completed, three threads";
}

INSTANTIATE_TEST_SUITE_P(Corpus, StreamedCorpus, ::testing::ValuesIn(ReadCorpus()), Name);

} // namespace
