#pragma once

#include <unistd.h>

// Owns a plain file descriptor and closes it when it goes. Plain descriptors let a failure (a full
// disk above all) be told with the system's own reason, read from errno at once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};
