#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <QStringList>

#include <QCoro/QCoroTask>

#include "UploadWorker.h"
#include "hoststruct.h"

class FtpEngine;
class QuestionRelay;

// The multi-host upload's worker for one host: on a thread of its own, with its own event loop, it
// runs the FTP window's engine (FtpEngine, FtpLogin, FtpTransfer) to log in, change to the host's
// folder (asking once whether to go on when that fails) and store every file with TYPE I and STOR,
// one after the other, from its start (no resume records). Its log lines, its percentage of all
// bytes of all files and its end reach the owner as queued signals; the folder question is a
// request it awaits and drops when cancelled. Nothing here blocks on another thread.
//
// Waits have no time-out unless one is given (the command line's -t): a silent server holds the
// worker until it is cancelled. A cancel ends the wait under way at once.
class nputthread : public UploadWorker {
    Q_OBJECT

public:
    // `totalBytes`: the size of all files together, as the dialog summed it.
    nputthread(hoststruct host, QStringList files, qint64 totalBytes, int timeoutSeconds = 0,
               QObject *parent = nullptr);
    ~nputthread() override; // cancels, and waits for the thread to end

    void start() override;
    void cancel() override;
    void answer(bool yes) override;
    bool waitEnded(int ms) override;

    // round(sent / total × 100), half to even, within 0..100; 100 for a total of 0.
    static int percentOf(qint64 sent, qint64 total);

    static const QString CWD_QUESTION;

private:
    class Thread;

    void run(Thread &thread); // the thread's body
    QCoro::Task<> work(FtpEngine &engine, QuestionRelay &relay);
    QCoro::Task<bool> Execute(FtpEngine &engine, QuestionRelay &relay);
    QCoro::Task<bool> changeFolder(FtpEngine &engine, QuestionRelay &relay, int socket);
    QCoro::Task<bool> storeFiles(FtpEngine &engine, int socket, QString serverAddress);
    void Log(const QString &text);
    void ShowProgress(qint64 sent);

    const hoststruct FHost;
    const QStringList FFiles;
    const qint64 FTotalBytes;
    const int m_timeoutSeconds;
    int m_percent = 0; // worker thread only
    std::unique_ptr<Thread> m_thread;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_everyFileStored = false;
    std::mutex m_mutex; // guards the two pointers below, which live on the worker thread
    FtpEngine *m_engine = nullptr;
    QuestionRelay *m_relay = nullptr;
};
