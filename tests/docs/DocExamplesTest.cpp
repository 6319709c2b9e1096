// Every example string of the user documentation builds a non-empty target
// within the limits of the batch program, from the batch program's run
// directory (so that data files named ../Misc/NAME are found).
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Figures/Figure.h"
#include "tests/util/TestUtil.h"

namespace {

// One line of an example together with the place it came from. The file and line go into both the
// test name and the failure message, so a failing example can be found in the documentation. The
// pool test below fills the same type from its list.
struct Example {
    std::string file; // relative to the repository
    int line;
    std::string text;
};

// googletest finds this function by argument-dependent lookup and uses it to print the parameter
// of a failed test instead of its raw bytes.
void PrintTo(const Example& e, std::ostream* os) { *os << e.file << ":" << e.line << ": " << e.text; }

std::vector<std::string> MarkdownFiles()
{
    std::vector<std::string> files;
    // Subdirectories are not searched. When the directory cannot be opened, the list holds
    // README.md alone.
    if (DIR* d = ::opendir(DDA_SOURCE_DIR "/docs")) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            // The size test comes first because size() - 3 would wrap around for a shorter name,
            // and compare would then throw. It also drops a file called just ".md".
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0) files.push_back("docs/" + name);
        }
        ::closedir(d);
    }
    files.push_back("README.md");
    // readdir promises no order. Sorting keeps the order of the tests the same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// The lines of every ```construct block.
std::vector<Example> CollectExamples()
{
    std::vector<Example> all;
    for (const std::string& file : MarkdownFiles()) {
        std::istringstream in(testutil::ReadFile(std::string(DDA_SOURCE_DIR) + "/" + file));
        std::string line;
        bool inBlock = false;
        // Every line is counted, fences and blank lines included, so that n is the line number an
        // editor shows.
        for (int n = 1; std::getline(in, line); ++n) {
            if (!inBlock) {
                // The opening fence must be the whole line: with a trailing space, the block would
                // not be collected.
                inBlock = line == "```construct";
            } else if (line.compare(0, 3, "```") == 0) {
                inBlock = false;
            } else if (line.find_first_not_of(" \t") != std::string::npos) {
                // Each line that is not blank is an example of its own, so an example cannot run
                // over two lines.
                all.push_back({file, n, line});
            }
        }
    }
    return all;
}

// Whether the text names the figure (its name directly before a parenthesis,
// not as the end of a longer name).
bool UsesFigure(const std::string& text, const std::string& name)
{
    // After a rejected match the search goes on one character later. For the name Box in "MyBox(1)
    // Box(2)", the match at 2 follows a letter and is rejected, and the one at 9 follows a space
    // and counts. The cast is needed because isalnum is undefined for negative char values.
    for (size_t at = text.find(name + "("); at != std::string::npos; at = text.find(name + "(", at + 1))
        if (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) return true;
    return false;
}

class DocExample : public ::testing::TestWithParam<Example> {};

TEST_P(DocExample, BuildsANonEmptyTarget)
{
    const Example& e = GetParam();
    const std::string runDir = std::string(DDA_DATA_DIR) + "/../run";
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(runDir.c_str()), 0) << runDir;
    ConstructTarget t(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    testutil::CaptureStream err(2);
    const bool parsed = t.FromString(e.text);
    // Build runs only after a successful parse, so a parse failure makes both expectations below
    // fail.
    const bool built = parsed && t.Build();
    const std::string messages = err.Text();
    // The working directory belongs to the whole process. It is put back before the results are
    // judged, so that the next example starts from the same place.
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_TRUE(parsed) << messages;
    EXPECT_TRUE(built) << messages;
    EXPECT_FALSE(t.Dipoles().empty()) << messages;
    // A target that builds but prints a warning or an error still fails.
    EXPECT_EQ(messages.find("Warning"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;
}

std::string Name(const ::testing::TestParamInfo<Example>& info)
{
    std::string n = info.param.file + "_" + std::to_string(info.param.line);
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// The examples are read while the tests are registered, before a test body changes the directory.
// A new line in a construct block becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Docs, DocExample, ::testing::ValuesIn(CollectExamples()), Name);

// The language reference has a section for every registered figure, with an
// example that uses it.
TEST(DocExamples, EveryFigureHasASectionAndAnExample)
{
    const std::string reference = testutil::ReadFile(std::string(DDA_SOURCE_DIR) + "/docs/language.md");
    std::vector<Example> examples;
    for (const Example& e : CollectExamples())
        if (e.file == "docs/language.md") examples.push_back(e);
    const std::vector<std::string> names = Figure::RegisteredNames();
    // The count is fixed on purpose: whoever registers another figure has to change it here too.
    EXPECT_EQ(names.size(), 44u);
    for (const std::string& name : names) {
        // The line breaks on both sides make the heading match as a whole line, so a longer name
        // that begins with this one does not count.
        EXPECT_NE(reference.find("\n#### " + name + "\n"), std::string::npos) << name << " has no section";
        const bool used = std::any_of(examples.begin(), examples.end(),
                                      [&name](const Example& e) { return UsesFigure(e.text, name); });
        EXPECT_TRUE(used) << name << " has no example";
    }
}

// The shipped pool shows every figure too.
TEST(DocExamples, ThePoolShowsEveryFigure)
{
    std::istringstream pool(testutil::ReadFile(std::string(DDA_SOURCE_DIR) + "/Misc/TestList.txt"));
    std::vector<Example> entries;
    std::string line;
    for (int n = 1; std::getline(pool, line); ++n)
        if (!line.empty() && line[0] != '#') entries.push_back({"Misc/TestList.txt", n, line});
    for (const std::string& name : Figure::RegisteredNames())
        EXPECT_TRUE(
            std::any_of(entries.begin(), entries.end(), [&name](const Example& e) { return UsesFigure(e.text, name); }))
            << name << " is not in the pool";
}

} // namespace
