#ifndef SHAPEGEN_DESCRIPTORIO_H
#define SHAPEGEN_DESCRIPTORIO_H

#include <cerrno>
#include <cstddef>
#include <unistd.h>

// Whole-block transfers on an open descriptor with the unbuffered calls,
// continuing after short transfers and interruptions. True when all `size`
// bytes went through.
inline bool WriteAll(int fd, const void* buf, size_t size)
{
    const char* p = static_cast<const char*>(buf);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

inline bool ReadAll(int fd, void* buf, size_t size)
{
    char* p = static_cast<char*>(buf);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

#endif
