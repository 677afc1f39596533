#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QStringList>

#include "UploadWorker.h"
#include "hoststruct.h"

// Every upload worker the multi-host upload has started, running or not yet ended, each under a
// serial number that is never reused. Whoever shows the workers (the dialog's rows, the command
// line) knows them only by that number: a row deleted meanwhile simply finds nothing, and what a
// worker had queued after its cancel is dropped here on delivery, its end excepted.
//
// The registry owns the workers: closing cancels every one (those of deleted rows too), and the
// program's exit cancels them all and waits a bounded time.
class UploadWorkers : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<UploadWorker>(const hoststruct &host, const QStringList &files,
                                                                qint64 totalBytes)>;

    // Without a factory: nputthread, with no time-out.
    explicit UploadWorkers(Factory factory = {}, QObject *parent = nullptr);
    ~UploadWorkers() override; // stop(EXIT_WAIT_MS)

    int start(const hoststruct &host, const QStringList &files, qint64 totalBytes); // the new serial
    void cancel(int serial);
    void cancelAll();
    void answer(int serial, bool yes);

    bool isRunning(int serial) const;
    bool isLive(int serial) const { return live(serial) != nullptr; } // running and not cancelled
    int runningCount() const { return int(m_workers.size()); }

    // The program's exit: cancels every worker and waits up to `ms` in all for them to end. A worker
    // still running then is left to the process's end (destroying it would wait without bound).
    void stop(int ms);

    static constexpr int EXIT_WAIT_MS = 3000;

signals:
    void logLine(int serial, const QString &line);
    void percentChanged(int serial, int percent);
    void questionAsked(int serial, const QString &text);
    void ended(int serial, bool everyFileStored);

private:
    struct Entry {
        std::unique_ptr<UploadWorker> worker;
        bool cancelled = false;
    };
    const Entry *live(int serial) const; // running and not cancelled, or null
    void finish(int serial, bool everyFileStored);

    Factory m_factory;
    std::map<int, Entry> m_workers;
    int m_lastSerial = 0;
};
