// Files written by name are whole or untouched.
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "General/OutputFile.h"
#include "tests/util/TestUtil.h"

using testutil::FileExists;
using testutil::ReadFile;
using testutil::SmallFileSystem;
using testutil::TempDir;

namespace {

// Writes text through an OutputFile in small blocks; the result of Close
// (false also when Open failed) and the reason.
bool WriteThrough(const std::string& path, const std::string& text, std::string& reason)
{
    OutputFile out(4096);
    if (!out.Open(path)) {
        reason = out.Reason();
        return false;
    }
    for (size_t at = 0; at < text.size(); at += 1000) {
        out.Put(text.substr(at, 1000));
        out.Spill();
    }
    const bool ok = out.Close();
    reason = out.Reason();
    return ok;
}

// Every way a write can fail: the reason is the system's, the previous file
// is still there as it was, and no temporary file is left behind.
TEST(OutputFile, WriteFailuresLeaveThePreviousFile)
{
    struct Row {
        const char* what;
        size_t kilobytes;   // size of the file system the target lies in; 0: none
        bool readOnly;      // the file system is made read-only before writing
        std::string target; // the name written (on the small file system when kilobytes > 0)
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"full disk", 0, false, "/dev/full", "No space left on device"},
        {"read-only directory", 64, true, "target.out", "Read-only file system"},
        {"tiny file system", 16, false, "target.out", "No space left on device"},
    };
    const std::string previous = "the previous file\n";
    const std::string large(64 * 1024, 'x');
    std::string skipped;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<SmallFileSystem> fs;
        std::string path = row.target;
        if (row.kilobytes > 0) {
            fs.reset(new SmallFileSystem(row.kilobytes));
            if (!fs->Mounted()) {
                skipped += std::string(" ") + row.what;
                continue;
            }
            path = fs->File(row.target);
            std::string reason;
            ASSERT_TRUE(WriteThrough(path, previous, reason)) << reason;
            if (row.readOnly) {
                ASSERT_TRUE(fs->MakeReadOnly());
            }
        }
        std::string reason;
        EXPECT_FALSE(WriteThrough(path, large, reason));
        EXPECT_EQ(reason, row.reason);
        if (fs) {
            EXPECT_EQ(ReadFile(path), previous);
            EXPECT_EQ(fs->Names(), std::vector<std::string>{row.target});
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "no right to mount a tmpfs for:" << skipped;
}

// Without the right to mount, a directory without write permission shows the
// same for users other than root (root writes there regardless).
TEST(OutputFile, UnwritableDirectoryLeavesThePreviousFile)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any directory";
    TempDir dir;
    const std::string path = dir.File("target.out");
    std::string reason;
    ASSERT_TRUE(WriteThrough(path, "old\n", reason));
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    EXPECT_FALSE(WriteThrough(path, "new\n", reason));
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(ReadFile(path), "old\n");
}

TEST(OutputFile, ReplacesWholeKeepingPermissionsAndLinks)
{
    TempDir dir;
    const std::string real = dir.File("real.out");
    const std::string link = dir.File("link.out");
    std::string reason;
    ASSERT_TRUE(WriteThrough(real, "old\n", reason));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.out", link.c_str()), 0);

    // Written through the link: the link stays, the file it names changes.
    ASSERT_TRUE(WriteThrough(link, "new\n", reason)) << reason;
    struct stat s;
    ASSERT_EQ(::lstat(link.c_str(), &s), 0);
    EXPECT_TRUE(S_ISLNK(s.st_mode));
    EXPECT_EQ(ReadFile(real), "new\n");
    ASSERT_EQ(::stat(real.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0640u);

    // A link to a file that does not exist yet creates that file.
    ASSERT_EQ(::symlink("later.out", dir.File("dangling.out").c_str()), 0);
    ASSERT_TRUE(WriteThrough(dir.File("dangling.out"), "later\n", reason)) << reason;
    EXPECT_EQ(ReadFile(dir.File("later.out")), "later\n");
}

// Unfinished files never reach the target.
TEST(OutputFile, AbandonedFilesLeaveNoTrace)
{
    TempDir dir;
    const std::string path = dir.File("target.out");
    std::string reason;
    ASSERT_TRUE(WriteThrough(path, "old\n", reason));
    {
        OutputFile out(16);
        ASSERT_TRUE(out.Open(path));
        out.Put(std::string(100, 'y'));
        EXPECT_TRUE(out.Spill());
    }
    EXPECT_EQ(ReadFile(path), "old\n");
    {
        OutputFile out;
        ASSERT_TRUE(out.Open(path));
        out.Put("z");
        out.Abandon();
        EXPECT_FALSE(out.Close());
    }
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(std::system(("test $(ls -A '" + dir.Path() + "' | wc -l) -eq 1").c_str()), 0);
}

// Devices and FIFOs are written as they are, never replaced.
TEST(OutputFile, DevicesAndFifosAreWrittenDirectly)
{
    std::string reason;
    EXPECT_TRUE(WriteThrough("/dev/null", "nothing\n", reason)) << reason;
    struct stat s;
    ASSERT_EQ(::stat("/dev/null", &s), 0);
    EXPECT_TRUE(S_ISCHR(s.st_mode));

    TempDir dir;
    const std::string fifo = dir.File("pipe");
    testutil::FifoReader reader(fifo);
    ASSERT_TRUE(reader.Made());
    OutputFile out;
    ASSERT_TRUE(out.Open(fifo));
    EXPECT_TRUE(out.IsDirect());
    out.Put("through the pipe\n");
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(reader.Text(), "through the pipe\n");
    ASSERT_EQ(::lstat(fifo.c_str(), &s), 0);
    EXPECT_TRUE(S_ISFIFO(s.st_mode));
}

// Blocks handed over together come out in their order, through the buffer
// when they are few bytes and as they stand otherwise (more blocks than one
// system call takes, empty ones among them), to a file and to a pipe.
TEST(OutputFile, BlocksHandedOverTogether)
{
    struct Row {
        const char* what;
        size_t blocks, longest;
    };
    const std::vector<Row> rows = {
        {"a few bytes", 5, 40},
        {"more blocks than one call takes", 2500, 300},
        {"a few large blocks", 7, 200000},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string fifo = dir.File("pipe" + std::to_string(row.blocks));
        std::vector<std::unique_ptr<TextBuffer>> blocks;
        std::vector<const TextBuffer*> views;
        std::string expected = "head\n";
        for (size_t i = 0; i < row.blocks; ++i) {
            blocks.emplace_back(new TextBuffer(64));
            const std::string text(i % 3 == 1 ? 0 : (i * 7919) % row.longest + 1, static_cast<char>('a' + i % 26));
            blocks.back()->Put(text);
            views.push_back(blocks.back().get());
            expected += text;
        }
        expected += "tail\n";
        const std::string path = dir.File("blocks.out");
        for (bool toPipe : {false, true}) {
            std::unique_ptr<testutil::FifoReader> reader;
            if (toPipe) {
                reader.reset(new testutil::FifoReader(fifo));
                ASSERT_TRUE(reader->Made());
            }
            OutputFile out;
            ASSERT_TRUE(out.Open(toPipe ? fifo : path));
            out.Put("head\n");
            EXPECT_TRUE(out.PutBlocks(views.data(), views.size()));
            out.Put("tail\n");
            EXPECT_TRUE(out.Close());
            EXPECT_TRUE((toPipe ? reader->Text() : ReadFile(path)) == expected) << (toPipe ? "pipe" : "file");
        }
    }
}

TEST(OutputFile, NamesThatCannotBeWrittenSayWhy)
{
    TempDir dir;
    std::string reason;
    EXPECT_FALSE(WriteThrough(dir.Path(), "x", reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_FALSE(WriteThrough(dir.File("no/such/file"), "x", reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(WriteThrough("", "x", reason));
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace
