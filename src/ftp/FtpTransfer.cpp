#include "FtpTransfer.h"

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "FtpAscii.h"
#include "FtpEngine.h"
#include "FtpLog.h"
#include "FtpLogin.h"
#include "FtpReply.h"
#include "SocketAddress.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

// A data phase that never has to wait still lets the event loop run this often, so Abort, the
// gauges and the other windows are served.
constexpr int BREATH_MS = 20;

const QString STATISTICS = QStringLiteral("\u00B7)");

// The shortest general form, up to 15 significant digits, with the system's decimal separator.
QString number(double value)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// "value Bytes/sec" below 1000 bytes a second (three decimals), else "value KBytes/sec" (a whole
// number of bytes over 1000). Rounding is to nearest, ties to even (the default rounding mode).
std::pair<QString, QString> rate(qint64 bytes, qint64 ms)
{
    const double perSecond = double(bytes) * 1000.0 / double(qMax<qint64>(ms, 1));
    if (perSecond < 1000)
        return {number(std::nearbyint(perSecond * 1000) / 1000), "Bytes/sec"};
    return {number(std::nearbyint(perSecond) / 1000), "KBytes/sec"};
}

// The count of a '1' reply: the digits of its last "(N bytes)" group ("150 ... a (1).bin (1234
// bytes)" names 1234), 0 without one. A name may hold brackets of its own; the count comes last.
qint64 announcedSize(const QByteArray &line)
{
    static const QRegularExpression count(QStringLiteral("\\(([0-9]{1,18}) bytes\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    qint64 size = 0;
    QRegularExpressionMatchIterator matches = count.globalMatch(QString::fromLatin1(line));
    while (matches.hasNext())
        size = matches.next().captured(1).toLongLong();
    return size;
}

// A regular local file only, and opening never blocks: a FIFO or a device in the file's place is
// refused. Written files are opened without truncation; `created` tells whether this call made it.
std::unique_ptr<QFile> openRegular(const QString &path, bool writing, bool *created)
{
    const QByteArray name = QFile::encodeName(path);
    int descriptor = -1;
    *created = false;
    if (writing) {
        descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
        *created = descriptor >= 0;
        if (descriptor < 0 && errno == EEXIST)
            descriptor = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    } else {
        descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (descriptor < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(descriptor, writing ? QIODevice::ReadWrite : QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return nullptr;
    }
    return file;
}

} // namespace

FtpTransfer::FtpTransfer(FtpEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}

FtpTransfer::~FtpTransfer() = default;

void FtpTransfer::setPacketLength(int bytes)
{
    m_packetLength = bytes < 1 ? DEFAULT_PACKET_LENGTH : bytes;
}

// Whole packets, as many as fit in BATCH_BYTES: one system call per packet of 4096 bytes made a
// download a third slower than curl on loopback.
int FtpTransfer::batchLength() const
{
    return m_packetLength * qMax(1, BATCH_BYTES / m_packetLength);
}

void FtpTransfer::log(const QString &line)
{
    emit m_engine.logLine(line);
}

// Made outside the coroutines that use it (GCC 12 and lambdas in coroutines).
std::function<void(const QString &)> FtpTransfer::logger()
{
    return [this](const QString &line) { log(line); };
}

// --- type ----------------------------------------------------------------------------------------

char FtpTransfer::typeFor(Mode mode, const QString &fileName)
{
    if (mode == Mode::Ascii)
        return 'A';
    if (mode == Mode::Binary)
        return 'I';
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == "txt" || suffix == "htm" || suffix == "html" ? 'A' : 'I';
}

QCoro::Task<> FtpTransfer::SeleccionaTYPE(int socket, Mode mode, QString fileName)
{
    const char letter = typeFor(mode, fileName);
    co_await m_engine.fesTYPE(socket, letter);
    m_type = letter;
}

// --- resume records ------------------------------------------------------------------------------

QCoro::Task<FtpTransfer::ResumePoint> FtpTransfer::EstaEnRESTFile(int socket, QString serverAddress, QString source,
                                                                  QString destination)
{
    ResumePoint point;
    point.serverResumes = co_await FtpLogin::ComprobarREST(m_engine, socket, logger(), m_type);
    if (!point.serverResumes)
        co_return point; // the records stay as they are
    RestFile rest;
    const RestFile::Taken taken = rest.take(serverAddress, source, destination);
    if (!taken.saved)
        log("--Could not write the resume record.");
    point.marker = taken.marker;
    co_return point;
}

QString FtpTransfer::peerOf(int socket)
{
    const std::optional<SocketAddress> server = TcpSocket::recordedPeer(socket);
    return server ? server->toString() : QString();
}

bool FtpTransfer::EscriuRESTfile(const QString &ip, const QString &source, const QString &destination, qint64 marker)
{
    RestFile::Record record;
    record.ip = ip;
    record.source = source;
    record.destination = destination;
    record.marker = marker;
    RestFile rest;
    if (rest.EscriuRESTfile(record))
        return true;
    log("--Could not write the resume record.");
    return false;
}

// Keyed by the server's address as it was when the transfer began: a connection that broke has
// already left the socket table by the time the record is written.
void FtpTransfer::writeRecord(const Attempt &attempt)
{
    if (resumable() && attempt.dataPhase && m_done > 0)
        EscriuRESTfile(m_peer, attempt.source, attempt.destination, m_done);
}

QCoro::Task<FtpTransfer::ResumeChoice> FtpTransfer::askResume(QString path)
{
    if (!m_askResume)
        co_return ResumeChoice::Resume;
    const ResumeChoice choice = co_await m_askResume(path);
    co_return choice;
}

QCoro::Task<bool> FtpTransfer::askReplace(QString path)
{
    if (!m_askReplace)
        co_return true;
    const bool replace = co_await m_askReplace(path);
    co_return replace;
}

// SIZE in TYPE I: the server's copy, or nothing when it does not tell.
QCoro::Task<std::optional<qint64>> FtpTransfer::serverSize(int socket, QByteArray remote)
{
    FtpReply reply;
    const bool answered = co_await m_engine.exchange(socket, "SIZE " + remote, reply);
    bool ok = false;
    const qint64 size = answered && reply.code() == 213 ? reply.firstLine().mid(4).trimmed().toLongLong(&ok) : -1;
    co_return ok && size >= 0 ? std::optional<qint64>(size) : std::nullopt;
}

// Where a resumed upload starts: the server's copy as SIZE tells it (TYPE I), when that is above 0
// and beyond neither what this side sent nor the local file; else the start. A marker counts bytes
// handed to the system, not bytes the server stored.
QCoro::Task<qint64> FtpTransfer::remoteResumePoint(int socket, QByteArray remote, qint64 marker, qint64 localSize)
{
    const std::optional<qint64> size = co_await serverSize(socket, remote);
    if (size && *size > 0 && *size <= qMin(marker, localSize))
        co_return *size;
    log(size ? QString("-The server's copy holds %1 bytes, which cannot be resumed; the file is sent from its start").arg(*size)
             : QString("-The server did not tell the size of its copy; the file is sent from its start"));
    co_return 0;
}

// Where a resumed download starts: the local file's end, unless SIZE says the server's file is
// shorter (the local file is another, or the server's has shrunk): then the whole file.
QCoro::Task<qint64> FtpTransfer::localResumePoint(Attempt &attempt)
{
    const std::optional<qint64> size = co_await serverSize(attempt.control, attempt.remote);
    attempt.serverSize = size.value_or(0);
    if (!size || *size >= attempt.offset)
        co_return attempt.offset;
    log(QString("-The server's copy holds %1 bytes, fewer than the local file; the file is transferred from its start")
            .arg(*size));
    co_return 0;
}

// --- upload and download -------------------------------------------------------------------------

// What both directions do first: the connection drained, the clock started, and the resume record
// for this pair looked up. Nothing when the transfer was cancelled meanwhile.
QCoro::Task<std::optional<FtpTransfer::ResumePoint>> FtpTransfer::startTransfer(int socket, QString serverAddress,
                                                                                 QString source, QString destination)
{
    m_engine.drain(socket);
    m_clock.start();
    m_taken.reset();
    m_peer = peerOf(socket);
    ResumePoint point;
    if (resumable())
        point = co_await EstaEnRESTFile(socket, serverAddress, source, destination);
    if (m_engine.isCancelled())
        co_return std::nullopt;
    co_return point;
}

// The Smart Resume question for a recorded transfer: where to start (0: from the beginning), or nothing
// when the user declined it. A resume takes the record, which is written again if the attempt fails early.
QCoro::Task<std::optional<qint64>> FtpTransfer::askAboutRecord(QString path, RestFile::Record record)
{
    const ResumeChoice choice = co_await askResume(path);
    if (choice == ResumeChoice::DontTransfer)
        co_return std::nullopt;
    if (choice != ResumeChoice::Resume)
        co_return qint64(0);
    m_taken = record;
    co_return record.marker;
}

QCoro::Task<FtpTransfer::Outcome> FtpTransfer::fesPUT(int socket, QString localPath, QByteArray remotePath,
                                                      QString serverAddress)
{
    const QString remoteText = QString::fromUtf8(remotePath);
    const std::optional<ResumePoint> point = co_await startTransfer(socket, serverAddress, localPath, remoteText);
    if (!point)
        co_return Outcome::Cancelled;
    const qint64 localSize = QFileInfo(localPath).size();
    qint64 marker = 0;
    if (point->marker >= 1 && !serverAddress.isEmpty()) {
        const RestFile::Record record {"STOR", serverAddress, localPath, remoteText, point->marker, QString()};
        const std::optional<qint64> resumeAt = co_await askAboutRecord(remoteText, record);
        if (!resumeAt)
            co_return Outcome::Declined;
        marker = *resumeAt;
    } else if (m_resumeFromPartial && point->serverResumes) {
        marker = localSize;
    }

    Attempt attempt;
    attempt.control = socket;
    attempt.local = localPath;
    attempt.remote = remotePath;
    attempt.source = localPath;
    attempt.destination = remoteText;
    if (marker >= 1)
        attempt.offset = co_await remoteResumePoint(socket, remotePath, marker, localSize);
    if (m_engine.isCancelled())
        co_return ended(attempt);
    attempt.file = openRegular(localPath, false, &attempt.created);
    if (!attempt.file) {
        log(">ERROR with file " + localPath);
        co_return ended(attempt);
    }
    attempt.size = attempt.file->size();
    const bool opened = co_await openDataConnection(attempt, "STOR " + remotePath, ">ERROR with STOR command.");
    if (!opened)
        co_return ended(attempt);
    Phase phase = Phase::LocalError;
    if (attempt.file->seek(attempt.offset)) {
        startDataPhase(attempt);
        phase = co_await sendFile(attempt);
    } else {
        log(">ERROR with file " + localPath);
    }
    const Outcome outcome = co_await finish(attempt, phase, ">ERROR with STOR command.");
    co_return outcome;
}

QCoro::Task<FtpTransfer::Outcome> FtpTransfer::fesGET(int socket, QByteArray remotePath, QString localPath,
                                                      QString serverAddress)
{
    const QString remoteText = QString::fromUtf8(remotePath);
    const std::optional<ResumePoint> point = co_await startTransfer(socket, serverAddress, remoteText, localPath);
    if (!point)
        co_return Outcome::Cancelled;
    const QFileInfo existing(localPath);
    const bool exists = existing.exists();
    qint64 marker = 0;
    if (point->marker >= 1 && exists && !serverAddress.isEmpty()) {
        // "TRANSFER ALL" replaces the file without asking again.
        const RestFile::Record record {"RETR", serverAddress, remoteText, localPath, point->marker, QString()};
        const std::optional<qint64> resumeAt = co_await askAboutRecord(localPath, record);
        if (!resumeAt)
            co_return Outcome::Declined;
        marker = *resumeAt;
    } else if (exists && m_resumeFromPartial && point->serverResumes) {
        marker = existing.size();
    } else if (exists) {
        const bool replace = co_await askReplace(localPath);
        if (!replace)
            co_return Outcome::Declined;
    }

    Attempt attempt;
    attempt.download = true;
    attempt.control = socket;
    attempt.local = localPath;
    attempt.remote = remotePath;
    attempt.source = remoteText;
    attempt.destination = localPath;
    // What the local file holds may be less than the record says (it was cut, or copied over).
    attempt.offset = qMin(marker, exists ? existing.size() : 0);
    if (attempt.offset >= 1)
        attempt.offset = co_await localResumePoint(attempt);
    if (m_engine.isCancelled())
        co_return ended(attempt);
    attempt.file = openRegular(localPath, true, &attempt.created);
    if (!attempt.file) {
        log(">ERROR with file " + localPath);
        co_return ended(attempt);
    }
    const bool opened = co_await openDataConnection(attempt, "RETR " + remotePath, ">ERROR with RETR command.");
    if (!opened)
        co_return ended(attempt);
    // The server has accepted RETR: only now is the local file cut to where the data resumes.
    Phase phase = Phase::LocalError;
    if (attempt.file->resize(attempt.offset) && attempt.file->seek(attempt.offset)) {
        attempt.size = attempt.announced;
        startDataPhase(attempt);
        phase = co_await receiveFile(attempt);
    } else {
        log(">ERROR with file " + localPath);
    }
    const Outcome outcome = co_await finish(attempt, phase, ">ERROR with RETR command.");
    co_return outcome;
}

// Listening socket and PORT, REST when resuming (a refusal sends the file from its start), the
// transfer command, which must be answered with '1', and the server's data connection.
QCoro::Task<bool> FtpTransfer::openDataConnection(Attempt &attempt, QByteArray command, const char *errorLine)
{
    attempt.listening = co_await m_engine.getListenSocket(attempt.control);
    if (attempt.listening < 0) {
        log(">ERROR with listen socket.");
        co_return false;
    }
    FtpReply reply;
    if (attempt.offset >= 1) {
        const bool answered = co_await m_engine.exchange(attempt.control, "REST " + QByteArray::number(attempt.offset), reply);
        if (!answered)
            co_return false;
        if (!reply.is('3')) {
            log("--The server refused REST; the file is transferred from its start");
            attempt.offset = 0;
        }
    }
    const bool answered = co_await m_engine.exchange(attempt.control, command, reply);
    if (!answered)
        co_return false;
    if (!reply.is('1')) {
        log(QString::fromLatin1(errorLine));
        co_return false;
    }
    attempt.announced = announcedSize(reply.firstLine());
    const int listening = std::exchange(attempt.listening, -1); // closed by the accept, whatever it gives
    attempt.data = co_await m_engine.AcceptaSocket(listening);
    if (attempt.data < 0) {
        co_await readPendingReply(attempt.control);
        log(">ERROR with accept socket.");
        co_return false;
    }
    co_return true;
}

void FtpTransfer::startDataPhase(Attempt &attempt)
{
    attempt.dataPhase = true;
    m_done = attempt.offset;
    m_size = attempt.size;
    m_ascii = m_type == 'A' ? std::make_unique<FtpAscii>() : nullptr;
    emit fileStarted(m_size, m_done);
    emit liveLine("Transmitting file...");
    m_sinceReport.start();
    m_sinceBreath.start();
}

void FtpTransfer::counted(qint64 bytes)
{
    m_done += bytes;
    if (m_sinceReport.elapsed() >= REPORT_INTERVAL_MS)
        report();
}

void FtpTransfer::report()
{
    m_sinceReport.restart();
    emit progress(m_done, m_size);
    emit liveLine(liveLineText(m_done, m_clock.elapsed()));
}

// Lets the event loop run once, through a wait that normally ends at once (the socket is ready).
QCoro::Task<bool> FtpTransfer::breathe(int data, bool writing)
{
    m_sinceBreath.restart();
    int ready = 0;
    if (writing)
        ready = co_await m_engine.EsperaWSAData(data, SocketEvent::Write);
    else
        ready = co_await m_engine.EsperaWSAList(data, SocketEvent::Read);
    co_return ready == 1;
}

// The whole block, waiting (TxTOut of silence at most) whenever the system has no room for more.
// `handed` counts what the system took, also when the block breaks off.
QCoro::Task<bool> FtpTransfer::sendBlock(int data, QByteArray block, qint64 *handed)
{
    qint64 &offset = *handed;
    offset = 0;
    while (offset < block.size()) {
        const qint64 sent = TcpSocket::send(data, block.constData() + offset, block.size() - offset);
        if (sent > 0) {
            offset += sent;
            continue;
        }
        if (sent < 0 && WsaError::last() != WsaError::WSAEWOULDBLOCK) {
            log(QString(">Error %1 sending").arg(WsaError::last()));
            co_return false;
        }
        m_sinceBreath.restart();
        const int room = co_await m_engine.EsperaWSAData(data, SocketEvent::Write);
        if (room != 1)
            co_return false;
    }
    co_return true;
}

QCoro::Task<FtpTransfer::Phase> FtpTransfer::sendFile(Attempt &attempt)
{
    const int length = batchLength();
    QByteArray buffer(length, Qt::Uninitialized);
    for (;;) {
        const qint64 count = attempt.file->read(buffer.data(), length);
        if (count < 0) {
            log(">ERROR reading " + attempt.local + ": " + attempt.file->errorString());
            co_return Phase::LocalError;
        }
        if (count == 0)
            co_return Phase::Done;
        QByteArray block = QByteArray::fromRawData(buffer.constData(), int(count));
        if (m_ascii)
            block = FtpAscii::toNetwork(block);
        qint64 handed = 0;
        const bool sent = co_await sendBlock(attempt.data, block, &handed);
        // The marker of an upload counts what the system took: SIZE, asked before a resume, may
        // not go beyond it. (TYPE A keeps no record, so its converted count never matters.)
        counted(sent ? count : handed);
        if (!sent)
            co_return m_engine.isCancelled() ? Phase::Cancelled : Phase::Failed;
        if (m_engine.isCancelled())
            co_return Phase::Cancelled;
        if (m_sinceBreath.elapsed() >= BREATH_MS) {
            const bool alive = co_await breathe(attempt.data, true);
            if (!alive)
                co_return m_engine.isCancelled() ? Phase::Cancelled : Phase::Failed;
        }
    }
}

// Everything until the server closes the data connection, whatever size it announced. A wake-up
// with nothing to read waits again; RxTOut of silence ends it.
QCoro::Task<FtpTransfer::Phase> FtpTransfer::receiveFile(Attempt &attempt)
{
    const int length = batchLength();
    QByteArray buffer(length, Qt::Uninitialized);
    for (;;) {
        if (m_sinceBreath.elapsed() >= BREATH_MS) {
            const bool alive = co_await breathe(attempt.data, false);
            if (!alive)
                co_return m_engine.isCancelled() ? Phase::Cancelled : Phase::Failed;
        }
        const qint64 count = TcpSocket::receive(attempt.data, buffer.data(), length);
        if (count == 0)
            co_return Phase::Done;
        if (count < 0 && WsaError::last() == WsaError::WSAEWOULDBLOCK) {
            m_sinceBreath.restart();
            const int ready = co_await m_engine.EsperaWSAList(attempt.data, SocketEvent::Read);
            if (ready != 1)
                co_return m_engine.isCancelled() ? Phase::Cancelled : Phase::Failed;
            continue;
        }
        if (count < 0) {
            log(">ERROR receiving.");
            co_return Phase::Failed;
        }
        if (!writeLocal(attempt, QByteArray::fromRawData(buffer.constData(), int(count))))
            co_return Phase::LocalError;
        counted(count);
        if (m_engine.isCancelled())
            co_return Phase::Cancelled;
    }
}

bool FtpTransfer::writeLocal(Attempt &attempt, const QByteArray &bytes)
{
    const QByteArray local = m_ascii ? m_ascii->toLocal(bytes) : bytes;
    if (attempt.file->write(local) == local.size())
        return true;
    log(">ERROR writing " + attempt.local + ": " + attempt.file->errorString());
    return false;
}

FtpTransfer::Phase FtpTransfer::closeDownload(Attempt &attempt)
{
    if (m_ascii && !writeLocal(attempt, m_ascii->finish()))
        return Phase::LocalError;
    if (attempt.file->flush())
        return Phase::Done;
    log(">ERROR writing " + attempt.local + ": " + attempt.file->errorString());
    return Phase::LocalError;
}

// After the data phase: the final reply decides, and only a '2' read without a cancel is success.
QCoro::Task<FtpTransfer::Outcome> FtpTransfer::finish(Attempt &attempt, Phase phase, const char *errorLine)
{
    if (phase == Phase::Done) {
        report();
        emit fileFinished();
        if (attempt.download)
            phase = closeDownload(attempt);
    }
    attempt.file.reset();
    if (attempt.data >= 0)
        m_engine.closeSocket(std::exchange(attempt.data, -1));
    if (phase != Phase::Done) {
        if (phase != Phase::Cancelled)
            co_await readPendingReply(attempt.control);
        if (phase != Phase::LocalError)
            writeRecord(attempt);
        co_return ended(attempt);
    }
    FtpReply reply;
    const bool answered = co_await m_engine.LlegirResposta(attempt.control, reply);
    if (!answered || !reply.is('2') || m_engine.isCancelled()) {
        if (answered)
            log(QString::fromLatin1(errorLine));
        writeRecord(attempt);
        co_return ended(attempt);
    }
    if (cutShort(attempt)) {
        writeRecord(attempt);
        co_return ended(attempt);
    }
    succeeded(attempt);
    co_return Outcome::Transferred;
}

// A binary download that ended before the size the server announced (its '1' reply's count, else
// SIZE) broke off, whatever the final reply says. More than announced is fine: servers under-count.
bool FtpTransfer::cutShort(const Attempt &attempt)
{
    const qint64 expected = attempt.announced > 0 ? attempt.announced : attempt.serverSize;
    if (!attempt.download || !resumable() || expected <= 0 || m_done >= expected)
        return false;
    log(QString("--The server sent %1 of the %2 bytes it announced").arg(m_done).arg(expected));
    return true;
}

// The reply of a transfer that broke off, so the connection stays in step. After a cancel it stays
// owed: the connection's next command reads it first.
QCoro::Task<> FtpTransfer::readPendingReply(int socket)
{
    if (m_engine.isCancelled())
        co_return;
    FtpReply reply;
    co_await m_engine.LlegirResposta(socket, reply);
}

void FtpTransfer::succeeded(const Attempt &attempt)
{
    const qint64 size = QFileInfo(attempt.local).size();
    emit liveLineDone(!attempt.download);
    if (attempt.download && m_type == 'I' && attempt.announced > 0 && attempt.announced != size)
        log(QString("-The server announced %1 bytes; the file it sent holds %2").arg(attempt.announced).arg(size));
    log(">File '" + (attempt.download ? attempt.local : FtpLog::printable(attempt.remote)) + "' transmitted OK.");
    for (const QString &line : statisticsLines(size, m_clock.elapsed()))
        log(line);
}

// Every way out that is not success. A record consumed for this attempt is written again when its
// data phase never began; a file this call created is removed when nothing was written to it.
FtpTransfer::Outcome FtpTransfer::ended(Attempt &attempt)
{
    attempt.file.reset();
    for (int *socket : {&attempt.listening, &attempt.data}) {
        if (*socket >= 0)
            m_engine.closeSocket(std::exchange(*socket, -1));
    }
    if (attempt.dataPhase) {
        emit liveLineDone(true);
    } else {
        if (m_taken)
            EscriuRESTfile(m_peer, m_taken->source, m_taken->destination, m_taken->marker);
        if (attempt.created)
            QFile::remove(attempt.local);
    }
    m_taken.reset();
    return m_engine.isCancelled() ? Outcome::Cancelled : Outcome::Failed;
}

// --- lines ---------------------------------------------------------------------------------------

QString FtpTransfer::liveLineText(qint64 bytes, qint64 ms)
{
    const auto [value, unit] = rate(bytes, ms);
    return "Transmitting file... [" + value + "] " + unit + " (" + number(ms / 1000.0) + " secs)";
}

QStringList FtpTransfer::statisticsLines(qint64 size, qint64 ms)
{
    const auto [value, unit] = rate(size, ms);
    return {STATISTICS + "Time needed = " + number(ms / 1000.0) + " secs.", STATISTICS + "Speed = " + value + " " + unit};
}
