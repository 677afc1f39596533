/*
 * Runs a file transfer on a worker thread and brings its result back to the owner's thread. Both
 * directions go through start, which builds an engine from the stored settings and launches
 * transfer; that turns the engine's callbacks and exceptions into signals and an Outcome. The
 * worker then posts finish to the owner's event loop, so until that loop runs the client stays
 * busy and workEnd does not come.
 */
#include "BackgroundClient.h"

#include <QElapsedTimer>

namespace Tftp {

BackgroundClient::BackgroundClient(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<Outcome>();
}

BackgroundClient::~BackgroundClient()
{
    // Cancel comes before the join, which would otherwise wait for the transfer to run its course.
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundClient::Download(const QString &serverFile, const QString &localFile)
{
    return start(true, serverFile, localFile);
}

bool BackgroundClient::Upload(const QString &localFile, const QString &serverFile)
{
    return start(false, serverFile, localFile);
}

void BackgroundClient::Cancel()
{
    if (m_engine)
        m_engine->Cancel();
}

bool BackgroundClient::start(bool download, const QString &serverFile, const QString &localFile)
{
    if (m_busy)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // the last worker has posted its end already
    m_engine = std::make_unique<TIdTrivialFTP>();
    m_engine->setHost(m_host);
    m_engine->setPort(m_port);
    m_engine->setReceiveTimeout(m_receiveTimeout);
    m_engine->setBufferSize(m_bufferSize);
    m_engine->setRequestedBlockSize(m_requestedBlockSize);
    m_engine->setTransferMode(m_transferMode);
    // Set before the worker exists and cleared in finish, both on the owner's thread, so a plain
    // bool is enough.
    m_busy = true;
    m_thread = std::thread([this, download, serverFile, localFile] {
        const Outcome outcome = transfer(download, serverFile, localFile);
        // Dropped with this object if it goes first; its destructor has joined by then.
        QMetaObject::invokeMethod(this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
    return true;
}

BackgroundClient::Outcome BackgroundClient::transfer(bool download, const QString &serverFile, const QString &localFile)
{
    Outcome outcome;
    outcome.download = download;
    QElapsedTimer sinceShown;
    sinceShown.start();
    // The count is stored on every call, but the signal is throttled: with calls at 40, 90 and 130
    // ms only the last emits. A transfer shorter than the interval may emit no work at all, yet
    // its outcome still has the bytes.
    m_engine->OnWork = [&](TWorkMode, qint64 count) {
        outcome.bytes = count;
        if (sinceShown.hasExpired(PROGRESS_INTERVAL_MS)) {
            sinceShown.restart();
            emit work(count);
        }
    };
    // An exception leaving the thread function would terminate the program, so failures end up in
    // the outcome.
    try {
        if (download)
            m_engine->Download(serverFile, localFile);
        else
            m_engine->Upload(localFile, serverFile);
        outcome.success = true;
    } catch (const EIdTFTPCancelled &cancelled) {
        outcome.cancelled = true;
        outcome.error = cancelled.Message();
    } catch (const std::exception &failure) {
        outcome.error = failureText(failure);
    }
    // The callback holds references to this function's locals, and the engine outlives them.
    m_engine->OnWork = nullptr;
    return outcome;
}

void BackgroundClient::finish(const Outcome &outcome)
{
    // Joining and clearing the flag first lets a workEnd handler start the next transfer directly.
    m_thread.join();
    m_busy = false;
    emit workEnd(outcome);
}

} // namespace Tftp
