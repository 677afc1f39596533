#pragma once

#include <QObject>
#include <QString>

// One host's upload as its owner (UploadWorkers) sees it: started once, cancelled from the
// user-interface thread, reporting through signals that reach the owner queued. The real one is
// nputthread; tests put in fakes.
class UploadWorker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    // Any thread. The worker stops at its next wait or check and logs nothing more.
    virtual void cancel() = 0;
    // The answer to questionAsked(); any thread. Dropped when no question is open.
    virtual void answer(bool yes) = 0;
    // Blocks up to `ms` for the worker to end (the program's exit only); true when it has.
    virtual bool waitEnded(int ms) = 0;

signals:
    void logLine(const QString &line);          // already prefixed with the site name and " = "
    void percentChanged(int percent);           // of all bytes of all files, when the whole number changes
    void questionAsked(const QString &text);    // a yes-or-no question; answer() goes on
    void ended(bool everyFileStored);           // the last signal
};
