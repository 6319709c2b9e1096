#include "General/OutputFile.h"
#include "General/Messages.h"
#include "General/Threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#if DDA_THREADING
#include <system_error>
#include <thread>
#endif

namespace {

// Links followed before the name is taken as it stands (the system's own
// limit for a chain of links is of this order).
const int largestLinkChain = 40;
// Longest base name kept in a temporary name, so that the temporary name
// stays within the file system's limit when the target's is near it.
const size_t largestTemporaryBase = 200;

bool StartsWith(const std::string& s, const char* head) { return s.compare(0, std::strlen(head), head) == 0; }

bool WrittenDirectly(const std::string& name)
{
    return StartsWith(name, "/dev/") || StartsWith(name, "/proc/self/fd/");
}

std::string DirectoryOf(const std::string& name)
{
    const size_t cut = name.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return name.substr(0, cut);
}

std::string BaseOf(const std::string& name)
{
    const size_t cut = name.find_last_of('/');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The name a chain of symbolic links ends at: the file itself, or the name
// where a file that does not exist yet will be. Left as it is when the
// chain is too long or cannot be read (opening then reports why).
std::string FollowLinks(const std::string& name)
{
    std::string at = name;
    for (int step = 0; step < largestLinkChain; ++step) {
        struct stat s;
        if (::lstat(at.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return at;
        std::string link(static_cast<size_t>(s.st_size > 0 ? s.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), &link[0], link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return name;
        link.resize(static_cast<size_t>(n));
        at = link[0] == '/' ? link : DirectoryOf(at) + "/" + link;
    }
    return name;
}

#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
// Room taken on the disk ahead of the writes: the file system then has
// its blocks as a few large extents, where it would otherwise reserve them
// page by page as they are written and allocate them later.
const unsigned long long roomAhead = 4ULL << 20;
#endif
// Blocks made elsewhere from this size on are written as they are, not
// copied into the buffer first.
const size_t directBlocks = size_t(64) << 10;
// Blocks of one writev call (the system's limit is at least this).
const size_t writevPieces = 1024;
// A previous file from this size on is let go on a thread of its own:
// the system takes milliseconds to free the pages of tens of megabytes.
const long long largeRelease = 4LL << 20;

// The previous file at target, held open so that replacing it only unlinks
// its name: the system frees it when this descriptor closes. -1 when there
// is none worth holding (missing, small, not a plain file, other links).
int HoldPrevious(const std::string& target)
{
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat s;
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_nlink != 1 || s.st_size < largeRelease) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes a held previous file on a thread of its own, or here when no
// thread can start.
void LetGo(int fd)
{
#if DDA_THREADING
    try {
        std::thread([fd] { ::close(fd); }).detach();
        return;
    } catch (const std::system_error&) {
    }
#endif
    ::close(fd);
}

std::atomic<unsigned long> temporaryCount{0};

// The temporary files being written, for the interrupt handler: it may
// read only what is in place already, so a slot is claimed (2), filled,
// and then published (1).
const size_t trackedSlots = 64;
const size_t trackedName = 4096;
struct TrackedTemporary {
    std::atomic<int> state{0};
    char name[trackedName];
};
TrackedTemporary tracked[trackedSlots];

int Track(const std::string& name)
{
    if (name.size() >= trackedName) return -1;
    for (size_t i = 0; i < trackedSlots; ++i) {
        int free = 0;
        if (!tracked[i].state.compare_exchange_strong(free, 2)) continue;
        std::memcpy(tracked[i].name, name.c_str(), name.size() + 1);
        tracked[i].state.store(1, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void Untrack(int slot)
{
    if (slot >= 0) tracked[slot].state.store(0, std::memory_order_release);
}

void RemoveTemporariesAndRaise(int signal)
{
    for (size_t i = 0; i < trackedSlots; ++i)
        if (tracked[i].state.load(std::memory_order_acquire) == 1) ::unlink(tracked[i].name);
    struct sigaction plain;
    std::memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
}

// A fresh temporary file beside target, created exclusively with the
// permissions a new file gets (0666 less the umask); -1 with errno set.
int CreateTemporary(const std::string& target, std::string& temporary)
{
    const std::string dir = DirectoryOf(target);
    std::string base = BaseOf(target);
    if (base.size() > largestTemporaryBase) base.resize(largestTemporaryBase);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long n = temporaryCount.fetch_add(1) + 1;
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld.%lu.%lx", static_cast<long>(::getpid()), n,
                      static_cast<unsigned long>(std::time(nullptr)) ^ (n * 2654435761UL));
        temporary = (dir == "/" ? std::string("/") : dir + "/") + "." + base + suffix + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

OutputFile::OutputFile(size_t block_)
    : TextBuffer(block_), fd(-1), tracked(-1), failed(false), direct(false), error(0), position(0), roomEnd(0)
{
}

void RemoveTemporariesOnInterrupt()
{
    struct sigaction cleanup;
    std::memset(&cleanup, 0, sizeof cleanup);
    cleanup.sa_handler = &RemoveTemporariesAndRaise;
    sigemptyset(&cleanup.sa_mask);
    sigaddset(&cleanup.sa_mask, SIGINT);
    sigaddset(&cleanup.sa_mask, SIGTERM);
    ::sigaction(SIGINT, &cleanup, nullptr);
    ::sigaction(SIGTERM, &cleanup, nullptr);
}

void OutputFile::DropTemporary()
{
    if (!temporary.empty()) ::unlink(temporary.c_str());
    Untrack(tracked);
    tracked = -1;
    temporary.clear();
}

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Fail(int e)
{
    if (!failed) {
        error = e != 0 ? e : EIO;
        reason = std::strerror(error);
    }
    failed = true;
    errno = error;
    return false;
}

bool OutputFile::Open(const std::string& name)
{
    Abandon();
    failed = false;
    reason.clear();
    error = 0;
    position = 0;
    roomEnd = 0;
    Clear();
    path = name;
    target = FollowLinks(name);
    direct = false;
    if (name.empty()) return Fail(ENOENT);

    struct stat s;
    const bool exists = ::stat(target.c_str(), &s) == 0;
    direct = WrittenDirectly(name) || WrittenDirectly(target) || (exists && !S_ISREG(s.st_mode));
    if (direct) {
        // Devices, FIFOs and the process's own descriptors cannot be
        // replaced; a directory is refused here with its reason.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd >= 0 || Fail(errno);
    }
    // A file its owner made read-only stays as it is, as it would for a
    // write in place.
    if (exists && ::access(target.c_str(), W_OK) != 0) return Fail(errno);
    // An interrupt between creating the temporary file and tracking it
    // would leave it behind: the two go together.
    sigset_t interrupts, before;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &interrupts, &before);
    fd = CreateTemporary(target, temporary);
    const int createErrno = errno;
    if (fd >= 0) tracked = Track(temporary);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) {
        temporary.clear();
        return Fail(createErrno);
    }
    if (exists) {
        // The new file keeps the old one's permissions and, where allowed,
        // its owner.
        if (::fchown(fd, s.st_uid, s.st_gid) != 0) errno = 0; // not ours to give: the writer owns it
        ::fchmod(fd, s.st_mode & 07777);
    }
    return true;
}

void OutputFile::TakeRoom(size_t size)
{
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    // Room is taken a few megabytes ahead, so that the blocks of a text
    // written in pieces need not be taken piece by piece; Close gives back
    // what lies past the end. Once a file has taken room, every write past
    // it takes more: a page the file system would still have to allocate
    // makes it write the whole file out when the rename replaces the
    // previous one. The file keeps its size (the writes set it); where the
    // file system cannot take room, or the disk has none, the write itself
    // says what fails.
    const unsigned long long end = position + size;
    if (direct || fd < 0 || failed || end <= roomEnd || (size < directBlocks && roomEnd == 0)) return;
    roomEnd = std::max<unsigned long long>(end, position + roomAhead);
    (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(position), static_cast<off_t>(roomEnd - position));
#else
    (void)size;
#endif
}

void OutputFile::Expect(unsigned long long size)
{
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    if (direct || fd < 0 || failed || size <= std::max(roomEnd, position)) return;
    const unsigned long long from = std::max(roomEnd, position);
    roomEnd = size;
    (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(size - from));
#else
    (void)size;
#endif
}

bool OutputFile::WriteOut(const char* data, size_t size)
{
    if (failed) return false;
    if (fd < 0) return Fail(EBADF);
    TakeRoom(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(ENOSPC);
        done += static_cast<size_t>(n);
        position += static_cast<unsigned long long>(n);
    }
    return true;
}

bool OutputFile::PutBlocks(const TextBuffer* const* blocks, size_t n)
{
    size_t total = 0;
    for (size_t i = 0; i < n; ++i) total += blocks[i]->Size();
    if (total < directBlocks) return TextBuffer::PutBlocks(blocks, n);
    TakeRoom(used + total); // the buffered text too, written first
    if (!Flush()) return false;
    iovec pieces[writevPieces];
    size_t next = 0;
    while (next < n) {
        size_t count = 0;
        for (; next < n && count < writevPieces; ++next)
            if (blocks[next]->Size() > 0)
                pieces[count++] = iovec{const_cast<char*>(blocks[next]->Data()), blocks[next]->Size()};
        // A short write goes on from where it stopped.
        size_t at = 0;
        while (at < count) {
            const ssize_t w = ::writev(fd, pieces + at, static_cast<int>(count - at));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return Fail(errno);
            if (w == 0) return Fail(ENOSPC);
            position += static_cast<unsigned long long>(w);
            size_t left = static_cast<size_t>(w);
            while (at < count && left >= pieces[at].iov_len) left -= pieces[at++].iov_len;
            if (left > 0) {
                pieces[at].iov_base = static_cast<char*>(pieces[at].iov_base) + left;
                pieces[at].iov_len -= left;
            }
        }
    }
    return true;
}

bool OutputFile::Flush()
{
    const bool ok = WriteOut(bytes, used);
    Clear();
    return ok;
}

bool OutputFile::Write(const void* data, size_t size)
{
    TakeRoom(used + size); // the buffered text too, written first
    return Flush() && WriteOut(static_cast<const char*>(data), size);
}

bool OutputFile::WriteAt(unsigned long long offset, const void* data, size_t size)
{
    if (!Flush()) return false;
    if (direct) return Fail(ESPIPE);
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(ENOSPC);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool OutputFile::Close()
{
    if (fd < 0) {
        Clear();
        return Fail(EBADF);
    }
    Flush();
    struct stat s;
    // Room taken past the end is given back (a truncation to the size the
    // file has).
    if (roomEnd > 0 && ::fstat(fd, &s) == 0 && static_cast<unsigned long long>(s.st_size) < roomEnd &&
        ::ftruncate(fd, s.st_size) != 0)
        errno = 0; // the text is whole; only the room stays taken
    const int descriptor = fd;
    fd = -1;
    if (::close(descriptor) != 0) Fail(errno);
    if (!direct) {
        const int previous = failed ? -1 : HoldPrevious(target);
        if (!failed && ::rename(temporary.c_str(), target.c_str()) != 0) Fail(errno);
        if (previous >= 0) LetGo(previous);
        if (!failed) temporary.clear(); // it is the target now
        DropTemporary();
    }
    if (failed) errno = error;
    return !failed;
}

void OutputFile::Abandon()
{
    Clear();
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
    if (!direct) DropTemporary();
    temporary.clear();
}

StreamBuffer::StreamBuffer(FILE* stream_, size_t block_) : TextBuffer(block_), stream(stream_), failed(false) {}

StreamBuffer::~StreamBuffer() { Flush(); }

bool StreamBuffer::Flush()
{
    if (used > 0 && !failed) failed = stream == nullptr || std::fwrite(bytes, 1, used, stream) != used;
    Clear();
    return !failed;
}

MessageBuffer::~MessageBuffer() { Flush(); }

bool MessageBuffer::Flush()
{
    if (used > 0) {
        *Room(1) = '\0';
        MessageText(bytes);
    }
    Clear();
    return true;
}
