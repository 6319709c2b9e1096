#ifndef GENERAL_OUTPUTFILE_H
#define GENERAL_OUTPUTFILE_H

#include <cstdio>
#include <string>

#include "General/TextBuffer.h"

// A file written by name that is either written whole or left untouched.
//
// A regular file, or a name that does not exist yet, is written to a
// temporary file in the same directory, which replaces the target only
// once it was written and closed whole; on any failure the temporary file
// is removed and the previous file is still there. A symbolic link is
// followed to the file it names (the link stays). A device, a FIFO, a
// terminal, a socket and any name under /dev/ or /proc/self/fd/ (such as
// /dev/null or /dev/stdout) are written directly.
//
// Text is gathered in the buffer and written in large blocks (Spill after
// each record). A large block bound for a file that is replaced has its
// room on the disk taken before it is written (the file grows by whole
// extents instead of page by page), and the previous file, once replaced,
// is let go on a thread of its own: the system frees its pages and blocks
// there, after Close has returned. Every failure is remembered with the
// reason the system gave (strerror), which the caller puts into its own
// message. An OutputFile destroyed before Close leaves the previous file as
// it was.
class OutputFile : public TextBuffer {
public:
    explicit OutputFile(size_t block = defaultBlock);
    ~OutputFile() override;

    // Prepares writing to path; false (with Reason) when it cannot be
    // written. Opening again abandons an unfinished file.
    bool Open(const std::string& path);
    // Writes out what the buffer holds; false once anything has failed.
    bool Flush() override;
    // Bytes written as they are (after the buffered text).
    bool Write(const void* data, size_t size);
    // A large block goes out as it is (Write), a small one through the buffer.
    bool PutBlock(const char* p, size_t n) override
    {
        return n >= block / 2 ? Write(p, n) : TextBuffer::PutBlock(p, n);
    }
    // Blocks handed over together (a run of ParallelText's blocks): written
    // as they stand in one call when they add up to 64 KiB or more,
    // otherwise through the buffer.
    bool PutBlocks(const TextBuffer* const* blocks, size_t n) override;
    // The file will hold at least size bytes in all (a writer that knows a
    // lower bound of its length says so before its text): their room on the
    // disk is taken at once, where large writes take it a few megabytes at a
    // time. Only for a file that is replaced; nothing fails here.
    void Expect(unsigned long long size);
    // Overwrites bytes already written, at offset from the start (after
    // flushing the buffer): for formats whose sizes precede their data.
    // Only when the file is not written directly (IsDirect: a device or a
    // pipe cannot seek); false otherwise or when the write fails.
    bool WriteAt(unsigned long long offset, const void* data, size_t size);
    // Writes the rest, closes, and puts the file in place of the target;
    // true when the target now holds exactly what was written.
    bool Close();
    // Drops an unfinished file: a temporary file is removed, the target is
    // left as it was.
    void Abandon();

    bool IsOpen() const { return fd >= 0; }
    bool Failed() const { return failed; }
    // The reason of the first failure ("No space left on device"), empty
    // when nothing failed; Error() is its errno value (0 when none), which
    // Open and Close also leave in errno when they fail.
    const std::string& Reason() const { return reason; }
    int Error() const { return error; }
    // The name the file is written under, as given to Open.
    const std::string& Path() const { return path; }
    // True when Open chose to write the target directly.
    bool IsDirect() const { return direct; }

private:
    bool Fail(int error);
    bool WriteOut(const char* data, size_t size);
    // Takes the room of size more bytes on the disk (a replaced file only).
    void TakeRoom(size_t size);
    // Removes the temporary file (when there is one) and stops tracking it.
    void DropTemporary();

    int fd;
    int tracked; // the temporary's place among those an interrupt removes; -1 when none
    bool failed;
    bool direct;
    std::string path;
    std::string target;    // the file the name finally names (links followed)
    std::string temporary; // the file being written, when not direct
    std::string reason;
    int error;
    unsigned long long position; // bytes written one after the other so far
    unsigned long long roomEnd;  // the end of the room taken on the disk; 0 when none
};

// For programs: SIGINT and SIGTERM remove every temporary file an
// OutputFile is writing (the previous files stay as they were), then end
// the process by the signal as it would have ended without this (a shell
// reports status 130 or 143). A host with signal handlers of its own (an
// interpreter) does not call it.
void RemoveTemporariesOnInterrupt();

// A text buffer that writes its blocks to a stream its caller owns.
class StreamBuffer : public TextBuffer {
public:
    explicit StreamBuffer(FILE* stream, size_t block = defaultBlock);
    ~StreamBuffer() override;
    bool Flush() override;
    // Writes to another stream from now on (what is buffered goes first to
    // the old one).
    void SetStream(FILE* s)
    {
        Flush();
        stream = s;
        failed = false;
    }

private:
    FILE* stream;
    bool failed;
};

// A text buffer whose blocks go to the message sink (standard error by
// default), each block whole lines as long as whole lines are put.
class MessageBuffer : public TextBuffer {
public:
    explicit MessageBuffer(size_t block_ = defaultBlock) : TextBuffer(block_) {}
    ~MessageBuffer() override;
    bool Flush() override;
};

#endif
