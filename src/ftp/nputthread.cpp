#include "nputthread.h"

#include <QFileInfo>
#include <QThread>

#include <QCoro/QCoroSignal>

#include "FtpEngine.h"
#include "FtpLogin.h"
#include "FtpTransfer.h"
#include "ServerText.h"

// Carries the answer to the folder question into the worker thread's loop: 1 yes, 0 no, -1 the
// worker was cancelled meanwhile.
class QuestionRelay : public QObject {
    Q_OBJECT

signals:
    void answered(int answer);
};

class nputthread::Thread : public QThread {
public:
    explicit Thread(nputthread *owner) : m_owner(owner) {}
    void loop() { exec(); }

protected:
    void run() override { m_owner->run(*this); }

private:
    nputthread *m_owner;
};

const QString nputthread::CWD_QUESTION = "It seems to be a problem with the destination folder... Continue anyway?";

nputthread::nputthread(hoststruct host, QStringList files, qint64 totalBytes, int timeoutSeconds, QObject *parent)
    : UploadWorker(parent), FHost(std::move(host)), FFiles(std::move(files)), FTotalBytes(totalBytes),
      m_timeoutSeconds(timeoutSeconds), m_thread(std::make_unique<Thread>(this))
{
    connect(m_thread.get(), &QThread::finished, this, [this] { emit ended(m_everyFileStored); });
}

nputthread::~nputthread()
{
    cancel();
    m_thread->wait();
}

void nputthread::start()
{
    m_thread->start();
}

void nputthread::cancel()
{
    m_cancelled = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_engine)
        m_engine->abort();
    if (QuestionRelay *relay = m_relay)
        QMetaObject::invokeMethod(relay, [relay] { emit relay->answered(-1); }, Qt::QueuedConnection);
}

void nputthread::answer(bool yes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (QuestionRelay *relay = m_relay)
        QMetaObject::invokeMethod(relay, [relay, yes] { emit relay->answered(yes ? 1 : 0); }, Qt::QueuedConnection);
}

bool nputthread::waitEnded(int ms)
{
    return m_thread->wait(QDeadlineTimer(ms));
}

int nputthread::percentOf(qint64 sent, qint64 total)
{
    if (total <= 0)
        return 100;
    sent = qBound<qint64>(0, sent, total);
    // In integers: sent × 100 stays far inside 64 bits for any file a disk holds.
    const qint64 scaled = sent * 100;
    qint64 percent = scaled / total;
    const qint64 twiceRest = (scaled % total) * 2;
    if (twiceRest > total || (twiceRest == total && percent % 2 == 1))
        ++percent;
    return int(percent);
}

// --- on the worker thread ------------------------------------------------------------------------

void nputthread::run(Thread &thread)
{
    FtpEngine engine;
    engine.setTimeouts(m_timeoutSeconds, m_timeoutSeconds, m_timeoutSeconds);
    QuestionRelay relay;
    connect(&engine, &FtpEngine::logLine, &engine, [this](const QString &line) { Log(line); });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_engine = &engine;
        m_relay = &relay;
    }
    if (m_cancelled)
        engine.abort();
    QCoro::Task<> task = work(engine, relay);
    if (!task.isReady())
        thread.loop(); // until work() has ended; this thread's only loop
    std::lock_guard<std::mutex> lock(m_mutex);
    m_engine = nullptr;
    m_relay = nullptr;
}

QCoro::Task<> nputthread::work(FtpEngine &engine, QuestionRelay &relay)
{
    m_everyFileStored = co_await Execute(engine, relay);
    Log("Thread terminated");
    QThread::currentThread()->quit();
}

QCoro::Task<bool> nputthread::Execute(FtpEngine &engine, QuestionRelay &relay)
{
    FtpLogin login(engine, [this](const QString &line) { Log(line); });
    FtpLogin::Outcome session = co_await login.logIn(FHost.Address, FHost.port(), FHost.Login, FHost.Password);
    if (!session.ok())
        co_return false;
    Log(session.welcome.join(' ')); // the welcome text, as one line
    const bool opened = co_await login.openLoginFolder(session); // PWD and TYPE A, as the window does
    if (!opened)
        co_return false;
    bool stored = false;
    const bool inFolder = co_await changeFolder(engine, relay, session.socket);
    if (inFolder)
        stored = co_await storeFiles(engine, session.socket, session.serverAddress);
    engine.closeSocket(session.socket);
    co_return stored;
}

// An empty folder sends no CWD; "/" is the root. A refused CWD asks once whether to go on.
QCoro::Task<bool> nputthread::changeFolder(FtpEngine &engine, QuestionRelay &relay, int socket)
{
    if (FHost.Folder.isEmpty())
        co_return true;
    const bool changed = co_await engine.fesCWD(socket, ServerText::encode(FHost.Folder));
    if (changed)
        co_return true;
    if (engine.isCancelled())
        co_return false;
    emit questionAsked(CWD_QUESTION);
    const int answer = co_await qCoro(&relay, &QuestionRelay::answered);
    co_return answer == 1 && !engine.isCancelled();
}

// Every file in list order, each from its start; a failed one does not stop the others. True when
// every file was stored.
QCoro::Task<bool> nputthread::storeFiles(FtpEngine &engine, int socket, QString serverAddress)
{
    FtpTransfer transfer(engine);
    transfer.setResumeRecords(false);
    qint64 before = 0;  // bytes of the files done
    qint64 inFile = 0;  // of the file under way
    connect(&transfer, &FtpTransfer::progress, &transfer, [&](qint64 done, qint64) {
        inFile = done;
        ShowProgress(before + inFile);
    });
    bool everyFile = true;
    for (const QString &path : FFiles) {
        if (engine.isCancelled())
            co_return false;
        co_await transfer.SeleccionaTYPE(socket, FtpTransfer::Mode::Binary, path);
        if (engine.isCancelled())
            co_return false;
        const QByteArray name = ServerText::encode(QFileInfo(path).fileName());
        const FtpTransfer::Outcome outcome = co_await transfer.fesPUT(socket, path, name, serverAddress);
        before += std::exchange(inFile, 0);
        everyFile = everyFile && outcome == FtpTransfer::Outcome::Transferred;
    }
    if (FTotalBytes <= 0)
        ShowProgress(0); // nothing to count: the end is 100
    co_return everyFile && !engine.isCancelled();
}

void nputthread::Log(const QString &text)
{
    if (!m_cancelled)
        emit logLine(FHost.Name + " = " + text);
}

void nputthread::ShowProgress(qint64 sent)
{
    const int percent = percentOf(sent, FTotalBytes);
    if (percent != std::exchange(m_percent, percent))
        emit percentChanged(percent);
}

#include "nputthread.moc"
