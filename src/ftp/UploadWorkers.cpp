/*
 * Runs upload workers and passes their signals on under serial numbers. start() files a worker in
 * m_workers and connects it, live() filters what it reports after a cancel, and finish() removes
 * it when its queued end arrives. Until then a cancelled worker stays in the map and counts as
 * running. stop() cuts this short and clears the map itself.
 */
#include "UploadWorkers.h"

#include <QDeadlineTimer>

#include "nputthread.h"

UploadWorkers::UploadWorkers(Factory factory, QObject *parent) : QObject(parent), m_factory(std::move(factory))
{
    if (!m_factory) {
        m_factory = [](const hoststruct &host, const QStringList &files, qint64 totalBytes) {
            return std::make_unique<nputthread>(host, files, totalBytes);
        };
    }
}

UploadWorkers::~UploadWorkers()
{
    stop(EXIT_WAIT_MS);
}

int UploadWorkers::start(const hoststruct &host, const QStringList &files, qint64 totalBytes)
{
    const int serial = ++m_lastSerial;
    Entry &entry = m_workers[serial];
    entry.worker = m_factory(host, files, totalBytes);
    UploadWorker *worker = entry.worker.get();
    connect(worker, &UploadWorker::logLine, this, [this, serial](const QString &line) {
        if (live(serial))
            emit logLine(serial, line);
    });
    connect(worker, &UploadWorker::percentChanged, this, [this, serial](int percent) {
        if (live(serial))
            emit percentChanged(serial, percent);
    });
    connect(worker, &UploadWorker::questionAsked, this, [this, serial](const QString &text) {
        if (live(serial))
            emit questionAsked(serial, text);
    });
    connect(worker, &UploadWorker::ended, this, [this, serial](bool stored) { finish(serial, stored); },
            Qt::QueuedConnection); // the worker is destroyed here: never inside its own signal
    // Last, so that nothing the worker reports is emitted before the connections exist.
    worker->start();
    return serial;
}

const UploadWorkers::Entry *UploadWorkers::live(int serial) const
{
    const auto found = m_workers.find(serial);
    return found == m_workers.end() || found->second.cancelled ? nullptr : &found->second;
}

void UploadWorkers::cancel(int serial)
{
    const auto found = m_workers.find(serial);
    if (found == m_workers.end())
        return;
    found->second.cancelled = true;
    found->second.worker->cancel();
}

void UploadWorkers::cancelAll()
{
    // The end arrives queued, so a worker that ends during its cancel() cannot erase its entry
    // under this loop.
    for (auto &[serial, entry] : m_workers) {
        entry.cancelled = true;
        entry.worker->cancel();
    }
}

void UploadWorkers::answer(int serial, bool yes)
{
    if (const Entry *entry = live(serial))
        entry->worker->answer(yes);
}

bool UploadWorkers::isRunning(int serial) const
{
    return m_workers.count(serial) != 0;
}

void UploadWorkers::finish(int serial, bool everyFileStored)
{
    const auto found = m_workers.find(serial);
    // An end still queued when stop() cleared the map finds no entry and is not passed on.
    if (found == m_workers.end())
        return;
    const bool cancelled = found->second.cancelled;
    // Out of the map before the signal, so a directly connected slot that asks isRunning() gets
    // false; the worker itself is destroyed on return.
    const std::unique_ptr<UploadWorker> worker = std::move(found->second.worker);
    m_workers.erase(found);
    emit ended(serial, everyFileStored && !cancelled);
}

void UploadWorkers::stop(int ms)
{
    cancelAll();
    // One deadline for all: with 3000 ms, a first worker that takes 2000 leaves 1000 for the rest.
    // Cancelling everyone beforehand lets them wind down together.
    const QDeadlineTimer deadline(ms);
    for (auto &[serial, entry] : m_workers) {
        if (!entry.worker->waitEnded(int(qMax<qint64>(0, deadline.remainingTime()))))
            (void)entry.worker.release(); // still running: freeing it would block the exit
    }
    m_workers.clear();
}
