/*
 * Walks a local folder tree on a pool thread and hands matching paths and progress back to the
 * owner's thread as queued signals. run() starts a Walker, whose descend() reads one folder whole,
 * tests its files against the name and calls itself for the subfolders it can open. Both sides
 * hold the Walk block by shared pointer; it carries the cancel flag, the running flag and a
 * guarded pointer to the owner. The destructor sets the cancel flag and blocks until the running
 * flag drops, so the walk posts its last signal while the object still exists.
 */
#include "LocalSearch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include "Background.h"
#include "SearchName.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto REPORT_EVERY = std::chrono::milliseconds(100);

struct Entry {
    QByteArray name;
    unsigned char type = DT_UNKNOWN;
};

// The entries of an open folder, read whole so that the folder is closed before the walk goes down.
std::vector<Entry> readEntries(int fd)
{
    std::vector<Entry> entries;
    // fdopendir takes over the descriptor, so closedir closes it too; when it fails, the
    // descriptor must be closed by hand.
    DIR *dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.') // ".", ".." and hidden entries
            continue;
        entries.push_back({QByteArray(name), entry->d_type});
    }
    closedir(dir);
    return entries;
}

// Some file systems report DT_UNKNOWN, so that type needs a stat just as a link does; other types
// cost no system call. A dangling link fails the stat and is then matched by its own name like a
// file.
bool isFolder(const QByteArray &path, unsigned char type)
{
    if (type == DT_DIR)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode); // a link: what it points to
}

} // namespace

// What the walk on the pool and the object share; the object may go first.
struct LocalSearch::Walk {
    std::atomic<bool> cancelled = false;
    std::mutex mutex;
    std::condition_variable stopped;
    // Read and written under `mutex`; `stopped` is notified when it turns false.
    bool running = false;
    QPointer<LocalSearch> owner;

    // Runs on the owner's thread, unless the owner has gone.
    template <class F>
    void post(F &&work)
    {
        QMetaObject::invokeMethod(owner.data(), std::forward<F>(work), Qt::QueuedConnection);
    }
};

namespace {

class Walker {
public:
    Walker(const std::atomic<bool> &cancelled, QString name, std::function<void(QByteArray)> found,
           std::function<void(QByteArray)> searching)
        : m_cancelled(cancelled), m_name(name), m_found(std::move(found)), m_searching(std::move(searching))
    {
    }

    // False when the start folder cannot be read.
    bool start(const QByteArray &folder)
    {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        descend(folder, fd);
        // Also true when a cancel cut the walk short; run() tells that case by the flag.
        return true;
    }

private:
    void descend(const QByteArray &folder, int fd)
    {
        struct stat info {};
        // insert().second is false for a pair already in the set: if a/link points back to a, the
        // second visit ends here, before anything is read.
        if (::fstat(fd, &info) != 0 || !m_seen.insert({info.st_dev, info.st_ino}).second) {
            ::close(fd);
            return; // a folder met again through a link
        }
        reportFolder(folder);
        for (const Entry &entry : readEntries(fd)) {
            // Once set, every level returns at its next entry, so the whole recursion unwinds.
            if (m_cancelled)
                return;
            const QByteArray path = folder + entry.name;
            if (!isFolder(path, entry.type)) {
                if (m_name.matches(entry.name))
                    m_found(path);
                continue;
            }
            const int below = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // The added slash keeps `folder` ending in one, as the plain joining of paths above
            // relies on.
            if (below >= 0)
                descend(path + '/', below);
        }
    }

    void reportFolder(const QByteArray &folder)
    {
        const Clock::time_point now = Clock::now();
        // With the last report at 0 ms, a folder reached at 40 ms goes unreported; one at 120 ms
        // is reported and starts the next interval.
        if (now - m_reported < REPORT_EVERY)
            return;
        m_reported = now;
        m_searching(folder);
    }

    const std::atomic<bool> &m_cancelled;
    SearchName m_name;
    std::function<void(QByteArray)> m_found;
    std::function<void(QByteArray)> m_searching;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    Clock::time_point m_reported {};
};

} // namespace

LocalSearch::LocalSearch(QObject *parent) : QObject(parent), m_walk(std::make_shared<Walk>())
{
    m_walk->owner = this;
}

LocalSearch::~LocalSearch()
{
    cancel();
    std::unique_lock<std::mutex> lock(m_walk->mutex);
    m_walk->stopped.wait(lock, [this] { return !m_walk->running; });
}

void LocalSearch::cancel()
{
    m_walk->cancelled = true;
}

QCoro::Task<LocalSearch::Result> LocalSearch::run(QString folder, QString name)
{
    // After the co_await only this copy, the parameters and locals are used, no member of the
    // object.
    const std::shared_ptr<Walk> walk = m_walk;
    walk->cancelled = false;
    {
        std::lock_guard<std::mutex> lock(walk->mutex);
        walk->running = true;
    }
    Background<bool> walking([walk, folder, name] {
        auto found = [walk](QByteArray path) { walk->post([walk, path] { emit walk->owner->found(path); }); };
        auto searching = [walk](QByteArray at) {
            walk->post([walk, at] { emit walk->owner->searching(QFile::decodeName(at)); });
        };
        Walker walker(walk->cancelled, name, found, searching);
        const bool started = walker.start(QFile::encodeName(folder));
        // Changing the flag under the mutex keeps the destructor from missing the wake-up between
        // its test and its sleep.
        std::lock_guard<std::mutex> lock(walk->mutex);
        walk->running = false;
        walk->stopped.notify_all();
        return started;
    });
    const bool started = co_await walking;
    Result result;
    if (!started) {
        result.outcome = Outcome::StartFailed;
        result.error = "The folder " + folder + " could not be read.";
    } else if (walk->cancelled) {
        result.outcome = Outcome::Cancelled;
    }
    co_return result;
}
