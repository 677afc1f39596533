/*
 * Switches the calling thread with setns, keeping a descriptor of its previous network namespace
 * for the way back.
 */
#include "InNamespace.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

InNamespace::InNamespace(const QString &name)
{
    // Opened before the switch; afterwards this path names the new namespace.
    m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int fd = ::open(("/run/netns/" + name).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    m_ok = m_home >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0)
        ::close(fd);
}

InNamespace::~InNamespace()
{
    if (m_home < 0)
        return;
    ::setns(m_home, CLONE_NEWNET);
    ::close(m_home);
}
