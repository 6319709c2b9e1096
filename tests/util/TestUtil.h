#ifndef TESTS_UTIL_TESTUTIL_H
#define TESTS_UTIL_TESTUTIL_H

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace testutil {

// Whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);

// A fresh, empty directory under the system's temporary folder, removed by
// the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// Byte-exact comparison of a text with a golden file under tests/data/. On a
// mismatch the result names the first differing line. With the environment
// variable DDA_REGENERATE_GOLDEN set, the golden file is rewritten instead.
::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenRelPath);

// Compares two texts and reports the first differing line.
::testing::AssertionResult SameText(const std::string& actual, const std::string& expected);

// Captures what the code under test writes to standard error (or output)
// between construction and Text().
class CaptureStream {
public:
    explicit CaptureStream(int fd);
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;
    // Stops capturing (once) and returns what was written.
    std::string Text();

private:
    int fd;
    int saved;
    std::string file;
    bool done;
    std::string text;
};

// The truncation loop of a reader's test: writes every prefix of content
// (from empty to whole) in turn to the scratch file name of a temporary
// folder and calls check(file, n) with its path and the prefix's length.
// Stops at the first fatal failure.
template <class Check> void ForEveryPrefix(const std::string& content, const std::string& name, Check check)
{
    ASSERT_FALSE(content.empty());
    TempDir dir;
    const std::string file = dir.File(name);
    for (size_t n = 0; n <= content.size(); ++n) {
        ASSERT_TRUE(WriteFile(file, content.substr(0, n))) << n;
        check(file, n);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

struct ProcessResult {
    int status;      // exit status, or -1 when it did not exit normally
    std::string out; // standard output
    std::string err; // standard error
};

// Runs a program with arguments in a working directory and waits for it;
// with addressSpace, the program may map at most that many bytes (its
// allocations fail beyond).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& input = std::string(), size_t addressSpace = 0);
// Whether this build runs under a sanitizer, whose runtime maps far more
// address space than any cap a test may set.
bool SanitizedBuild();

// Caps on what a process may take, set in the child before it runs.
struct ProcessLimits {
    int threads = -1;             // at least 0: CapThreads(threads)
    unsigned long long bytes = 0; // above 0: the address space (RLIMIT_AS)
};

// Exit status of a child that could not be capped (CapThreads failed).
const int cannotCap = 125;

// RunProcess with the caps of `limits`.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& input, const ProcessLimits& limits);

// For a child process only (it cannot be undone): lets the calling process
// start at most `threads` more threads. The process becomes a user of its
// own, so that it alone counts against its process limit (RLIMIT_NPROC),
// which is set to the threads it has now plus `threads`. Changing the user
// needs the right to (root): false, with nothing changed, without it.
bool CapThreads(int threads);

// Reads .vtr and .pvd files back through VTK's own reader (tests/util/vtk_read.py
// run with /usr/bin/python3) and returns its report. When VtkReaderMissing is
// true of the result, VTK or Python is not installed and the test should skip.
ProcessResult ReadVtk(const std::vector<std::string>& files);
bool VtkReaderMissing(const ProcessResult& r);

// A FIFO at path whose reader runs on a thread of its own, collecting
// everything written until the writer closes it.
class FifoReader {
public:
    explicit FifoReader(const std::string& path);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    bool Made() const { return made; }
    // Waits for the writer to close and returns what was read.
    std::string Text();

private:
    std::string path;
    bool made;
    std::string received;
    std::thread reader;
};

// Write failures on demand: a tiny file system of its own (a tmpfs of a
// few kilobytes mounted on a fresh directory), which can also be turned
// read-only. Mounting needs the right to mount (root, as in CI); without it
// Mounted() is false and the caller skips. Unmounted by the destructor.
class SmallFileSystem {
public:
    explicit SmallFileSystem(size_t kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return mounted; }
    std::string File(const std::string& name) const { return dir.Path() + "/mnt/" + name; }
    std::string Path() const { return dir.Path() + "/mnt"; }
    // Makes the whole file system read-only; false when it cannot.
    bool MakeReadOnly();
    // The names in the file system's top directory, sorted.
    std::vector<std::string> Names() const;

private:
    TempDir dir;
    bool mounted;
    size_t size;
};

} // namespace testutil

#endif
