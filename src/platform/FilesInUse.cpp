#include "FilesInUse.h"

#include <mutex>

#include <QHash>

namespace {

std::mutex g_mutex;
QHash<QString, int> g_claims; // a path may be claimed twice (two windows opening one file)

} // namespace

bool FilesInUse::contains(const QString &path)
{
    const std::lock_guard lock(g_mutex);
    return g_claims.contains(path);
}

FilesInUse::Claim::Claim(QString path) : m_path(std::move(path))
{
    const std::lock_guard lock(g_mutex);
    ++g_claims[m_path];
}

FilesInUse::Claim::~Claim()
{
    const std::lock_guard lock(g_mutex);
    if (--g_claims[m_path] <= 0)
        g_claims.remove(m_path);
}
