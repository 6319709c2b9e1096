/*
 * Gives the tests scratch files, golden-text comparison, output capture and child processes run
 * under limits. Most of it rests on two pieces: ReadFile, which turns an unreadable file into an
 * empty string, and TempDir, whose folder holds a child's redirected streams or the mount point of
 * a small file system. RunProcess forks, applies limits and redirections in the child, then reads
 * the output files back once the child has ended. Objects that change process or system state undo
 * it in their destructors, so their scope decides how long the change lasts.
 */
#include "tests/util/TestUtil.h"

#include <algorithm>
#include <dirent.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testutil {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

TempDir::TempDir()
{
    // An empty TMPDIR counts as unset.
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/ddatest.XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy. If it
    // fails, path stays empty and the destructor removes nothing.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) != nullptr) path = buf.data();
}

TempDir::~TempDir()
{
    if (!path.empty()) {
        const std::string cmd = "rm -rf '" + path + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
}

static size_t CountLine(const std::string& s, size_t pos)
{
    size_t line = 1;
    for (size_t i = 0; i < pos && i < s.size(); ++i)
        if (s[i] == '\n') ++line;
    return line;
}

static std::string LineAt(const std::string& s, size_t pos)
{
    // The search starts before pos, so a pos on a newline yields the line it ends. In "ab\ncd",
    // pos 4 finds the newline at 2 and returns "cd", while pos 2 finds none before it and returns
    // "ab".
    size_t b = s.rfind('\n', pos == 0 ? 0 : pos - 1);
    b = (b == std::string::npos || pos == 0) ? 0 : b + 1;
    size_t e = s.find('\n', pos);
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

::testing::AssertionResult SameText(const std::string& actual, const std::string& expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    // Both texts agree before i, so the line number counted in expected holds for actual too.
    return ::testing::AssertionFailure() << "texts differ at line " << CountLine(expected, i) << ":\n  expected: ["
                                         << LineAt(expected, i) << "]\n  actual:   [" << LineAt(actual, i)
                                         << "]\n(sizes " << expected.size() << " expected, " << actual.size()
                                         << " actual)";
}

::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenRelPath)
{
    const std::string path = std::string(DDA_TEST_DATA) + "/" + goldenRelPath;
    if (std::getenv("DDA_REGENERATE_GOLDEN") != nullptr) {
        WriteFile(path, actual);
        return ::testing::AssertionSuccess() << "regenerated " << path;
    }
    // Checked apart, because ReadFile would return an empty string here and an empty actual text
    // would then match.
    if (!FileExists(path)) return ::testing::AssertionFailure() << "missing golden file " << path;
    ::testing::AssertionResult r = SameText(actual, ReadFile(path));
    if (!r) r << "\n(golden file " << path << ")";
    return r;
}

CaptureStream::CaptureStream(int fdToCapture) : fd(fdToCapture), saved(-1), done(false)
{
    // Text still buffered from before the capture must go to the old destination, not into the
    // file.
    std::fflush(nullptr);
    char name[] = "/tmp/ddacapture.XXXXXX";
    int tmp = ::mkstemp(name);
    file = name;
    saved = ::dup(fd);
    ::dup2(tmp, fd);
    ::close(tmp);
}

// Restores the descriptor even when the test never asked for the text.
CaptureStream::~CaptureStream() { Text(); }

std::string CaptureStream::Text()
{
    if (!done) {
        // Buffered output has to reach the file before the descriptor points back to its old
        // target.
        std::fflush(nullptr);
        ::dup2(saved, fd);
        ::close(saved);
        text = ReadFile(file);
        ::unlink(file.c_str());
        done = true;
    }
    return text;
}

bool SanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GCC announces sanitizers by macros, Clang through __has_feature. That test is nested because
    // a preprocessor without __has_feature could not parse the call.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& input, const ProcessLimits& limits)
{
    ProcessResult r{-1, std::string(), std::string()};
    // Streams go through files rather than pipes, so a child with much output cannot block on a
    // full pipe while the parent waits.
    TempDir io;
    const std::string outFile = io.File("out"), errFile = io.File("err"), inFile = io.File("in");
    WriteFile(inFile, input);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves by _exit, which skips the exit handlers and stdio buffers copied from
        // the test process.
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) _exit(126);
        if (limits.bytes > 0) {
            const rlimit cap{static_cast<rlim_t>(limits.bytes), static_cast<rlim_t>(limits.bytes)};
            if (::setrlimit(RLIMIT_AS, &cap) != 0) _exit(126);
        }
        // These files are opened before CapThreads changes the user: mkdtemp makes the folder
        // accessible to its owner only, so the new user could not open them.
        int in = ::open(inFile.c_str(), O_RDONLY);
        int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (limits.threads >= 0) {
            if (!CapThreads(limits.threads)) _exit(cannotCap);
            // The leak check at exit needs a thread of its own.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv fails; VtkReaderMissing relies on this value.
        _exit(127);
    }
    int status = 0;
    // A failed fork or a child killed by a signal leaves the status at -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& input, size_t addressSpace)
{
    ProcessLimits limits;
    limits.bytes = addressSpace;
    return RunProcess(program, args, workDir, input, limits);
}

bool CapThreads(int threads)
{
    if (::geteuid() != 0) return false;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    rlim_t now = 0;
    // Each entry of /proc/self/task other than the dot entries is one thread.
    while (const dirent* e = ::readdir(tasks))
        if (e->d_name[0] != '.') ++now;
    ::closedir(tasks);
    // A user id that no one else runs as: the pid keeps tests that run at
    // the same time apart.
    const uid_t user = 300000 + static_cast<uid_t>(::getpid()) % 100000;
    const rlimit cap{now + static_cast<rlim_t>(threads), now + static_cast<rlim_t>(threads)};
    // The order matters: setuid comes last because it gives up the root rights that setgroups and
    // setgid need. With 1 thread running and threads = 2, the limit is 3.
    return ::setrlimit(RLIMIT_NPROC, &cap) == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 &&
           ::setuid(user) == 0;
}

ProcessResult ReadVtk(const std::vector<std::string>& files)
{
    const std::string script = std::string(DDA_TEST_DATA) + "/../util/vtk_read.py";
    std::vector<std::string> args{script};
    args.insert(args.end(), files.begin(), files.end());
    // The empty working directory keeps the child in the caller's, so relative file names still
    // resolve.
    return RunProcess("/usr/bin/python3", args, std::string());
}

bool VtkReaderMissing(const ProcessResult& r) { return r.status == 77 || r.status == 127; }

SmallFileSystem::SmallFileSystem(size_t kilobytes) : mounted(false), size(kilobytes)
{
    // Without this check, an empty folder path would turn Path() into "/mnt" and the mount would
    // cover the system's own directory.
    if (dir.Path().empty()) return;
    const std::string at = Path();
    if (::mkdir(at.c_str(), 0755) != 0) return;
    const std::string options = "size=" + std::to_string(size) + "k";
    mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // Runs before the member dir is destroyed, so its rm -rf meets a plain empty mount point.
    // MNT_DETACH lets the unmount succeed even while something still uses the file system.
    if (mounted) ::umount2(Path().c_str(), MNT_DETACH);
}

bool SmallFileSystem::MakeReadOnly()
{
    const std::string options = "size=" + std::to_string(size) + "k";
    return mounted && ::mount("tmpfs", Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}

std::vector<std::string> SmallFileSystem::Names() const
{
    std::vector<std::string> names;
    DIR* d = ::opendir(Path().c_str());
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

FifoReader::FifoReader(const std::string& path_) : path(path_), made(::mkfifo(path_.c_str(), 0600) == 0)
{
    if (!made) return;
    // Opening a FIFO for reading blocks until a writer opens it, hence the separate thread. A read
    // of 0 bytes means that the last writer has closed.
    reader = std::thread([this] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        char buf[65536];
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(n));
        if (fd >= 0) ::close(fd);
    });
}

FifoReader::~FifoReader()
{
    if (reader.joinable()) {
        // A writer that never came: open the write end once so the reader
        // sees its end.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        // O_NONBLOCK makes the open fail at once, rather than wait, when no reader has the FIFO
        // open.
        if (fd >= 0) ::close(fd);
        reader.join();
    }
}

std::string FifoReader::Text()
{
    // The thread appends to received until it ends, so the join must come before the read. Later
    // calls find nothing to join and return the same text.
    if (reader.joinable()) reader.join();
    return received;
}

} // namespace testutil
