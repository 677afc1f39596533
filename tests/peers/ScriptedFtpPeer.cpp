/*
 * Plays a scripted FTP server for one client. The builder methods queue steps, start() runs them
 * in order on the ScriptThread, and the first step that fails records an error and ends the
 * script. Control lines and data payloads are collected under a mutex for the test to read, while
 * openGate() lets the test decide when a waiting script goes on. Data connections are active mode:
 * the peer connects to the address in the client's last PORT command.
 */
#include "ScriptedFtpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace {

// Limits each wait for incoming bytes, not a whole step: an Expect of several lines can take
// longer.
constexpr int STEP_TIMEOUT_MS = 10000;

sockaddr_in makeAddress(const QString &address, quint16 port)
{
    sockaddr_in result {};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    ::inet_pton(AF_INET, address.toLatin1().constData(), &result.sin_addr);
    return result;
}

bool sendAll(int descriptor, const QByteArray &bytes)
{
    qint64 offset = 0;
    while (offset < bytes.size()) {
        // send() may take only part of the bytes, so the loop goes on from the offset.
        // MSG_NOSIGNAL turns a connection closed by the client into an error return instead of a
        // SIGPIPE that would end the test program.
        const ssize_t sent = ::send(descriptor, bytes.constData() + offset, size_t(bytes.size() - offset), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        offset += sent;
    }
    return true;
}

} // namespace

ScriptedFtpPeer::ScriptedFtpPeer(QString address) : m_address(std::move(address)) {}

ScriptedFtpPeer::~ScriptedFtpPeer()
{
    stop();
}

ScriptedFtpPeer &ScriptedFtpPeer::send(const QByteArray &bytes)
{
    m_steps.push_back({Step::Kind::Send, bytes});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::expect(int lines)
{
    // The step's number depends on its kind: lines here, milliseconds for a pause, a buffer size
    // for openData() and a byte limit for receiveData().
    m_steps.push_back({Step::Kind::Expect, {}, lines});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::pause(int ms)
{
    m_steps.push_back({Step::Kind::Pause, {}, ms});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::gate()
{
    m_steps.push_back({Step::Kind::Gate});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::close()
{
    m_steps.push_back({Step::Kind::Close});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::connectData(const QString &fromAddress, const QByteArray &payload)
{
    // Address and payload share one byte array, split again at the first newline; the payload may
    // therefore contain newlines of its own.
    m_steps.push_back({Step::Kind::ConnectData, fromAddress.toLatin1() + '\n' + payload});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::openData(const QString &fromAddress, int receiveBuffer)
{
    m_steps.push_back({Step::Kind::OpenData, fromAddress.toLatin1(), receiveBuffer});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::sendData(const QByteArray &payload)
{
    m_steps.push_back({Step::Kind::SendData, payload});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::receiveData(int maxBytes)
{
    m_steps.push_back({Step::Kind::ReceiveData, {}, maxBytes});
    return *this;
}

ScriptedFtpPeer &ScriptedFtpPeer::closeData()
{
    m_steps.push_back({Step::Kind::CloseData});
    return *this;
}

quint16 ScriptedFtpPeer::start()
{
    // The thread reads the queued steps without a lock, so the whole script must be built before
    // this call.
    return m_script.listen(m_address, 4, [this] { run(); });
}

void ScriptedFtpPeer::openGate()
{
    m_gateOpen = true;
}

void ScriptedFtpPeer::stop()
{
    m_script.stop();
}

QStringList ScriptedFtpPeer::received() const
{
    // The script thread may be appending meanwhile, so callers get a copy made under the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

QList<QByteArray> ScriptedFtpPeer::dataReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dataReceived;
}

bool ScriptedFtpPeer::waitReadable(int descriptor, int ms) const
{
    QElapsedTimer clock;
    clock.start();
    while (!m_script.stopRequested() && clock.elapsed() < ms) {
        // Polling in slices of 50 ms lets a stop request end a long wait early. A hang-up also
        // counts as readable; the recv() that follows then reports the end.
        pollfd entry {descriptor, POLLIN, 0};
        if (::poll(&entry, 1, 50) > 0)
            return true;
    }
    return false;
}

void ScriptedFtpPeer::run()
{
    if (!waitReadable(m_script.listeningSocket(), 30000)) {
        // No client within 30 seconds, or a stop request, finishes the script without recording an
        // error.
        m_script.markFinished();
        return;
    }
    int client = ::accept4(m_script.listeningSocket(), nullptr, nullptr, SOCK_CLOEXEC);
    for (const Step &step : m_steps) {
        if (m_script.stopRequested() || client < 0 || !runStep(step, client))
            break;
        // runStep() has only a copy of the descriptor, so the close happens here, where client can
        // be set to -1. Steps queued after a Close are not run.
        if (step.kind == Step::Kind::Close) {
            ::close(client);
            client = -1;
        }
    }
    // Marked before the hold below, so a test waiting for the script to finish can go on while its
    // connection is still open.
    m_script.markFinished();
    while (!m_script.stopRequested() && client >= 0) // hold the connection until the test is done
        QThread::msleep(10);
    if (client >= 0)
        ::close(client);
    if (m_data >= 0)
        ::close(m_data);
}

bool ScriptedFtpPeer::runStep(const Step &step, int client)
{
    switch (step.kind) {
    case Step::Kind::Send:
        // The comma expression records the error and still yields false, which ends the script.
        return sendAll(client, step.bytes) || (fail("send failed"), false);
    case Step::Kind::Expect:
        for (int i = 0; i < step.count; ++i) {
            QByteArray line;
            if (!readLine(client, &line))
                return fail("expected a line, got none"), false;
            // The lock covers only the append; held during readLine() it would block received()
            // for as long as the client stays silent.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received << QString::fromLatin1(line);
        }
        return true;
    case Step::Kind::Pause:
        QThread::msleep(step.count);
        return true;
    case Step::Kind::Gate:
        // A stop request passes the gate as well, and run() then ends before the next step.
        while (!m_gateOpen && !m_script.stopRequested())
            QThread::msleep(5);
        return true;
    case Step::Kind::Close:
        return true;
    case Step::Kind::ConnectData: {
        const int from = step.bytes.indexOf('\n');
        const int data = connectToClient(QString::fromLatin1(step.bytes.left(from)), 0);
        // mid(from + 1) is the payload after the separator. The connection is closed at once,
        // which tells the client that the transfer is complete.
        const bool ok = data >= 0 && sendAll(data, step.bytes.mid(from + 1));
        if (data >= 0)
            ::close(data);
        return ok || (fail("data connection failed"), false);
    }
    case Step::Kind::OpenData:
        m_data = connectToClient(QString::fromLatin1(step.bytes), step.count);
        return m_data >= 0 || (fail("data connection failed"), false);
    case Step::Kind::SendData:
        return (m_data >= 0 && sendAll(m_data, step.bytes)) || (fail("data send failed"), false);
    case Step::Kind::ReceiveData:
        return takeData(step.count);
    case Step::Kind::CloseData:
        if (m_data >= 0)
            ::close(m_data);
        m_data = -1;
        return true;
    }
    return false;
}

// Connects from `fromAddress` to the address of the client's last PORT command; -1 on failure.
int ScriptedFtpPeer::connectToClient(const QString &fromAddress, int receiveBuffer)
{
    const QStringList ports = received().filter(QRegularExpression("^PORT "));
    const QString last = ports.isEmpty() ? QString() : ports.last();
    // Drops "PORT " and splits the rest into four address numbers and two port bytes. Without a
    // PORT line the list has one empty entry and fails the size check.
    const QStringList numbers = last.mid(5).split(',');
    if (numbers.size() != 6) {
        fail("no PORT command to connect to");
        return -1;
    }
    const QString to = numbers.mid(0, 4).join('.');
    // The high byte comes first: 31,144 gives 31 * 256 + 144 = 8080.
    const quint16 port = quint16(numbers[4].toInt() * 256 + numbers[5].toInt());
    const int data = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connect(), because the receive buffer influences the window offered when the
    // connection is made. A small one makes a client's upload stall sooner.
    if (receiveBuffer > 0)
        ::setsockopt(data, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in local = makeAddress(fromAddress, 0);
    const sockaddr_in remote = makeAddress(to, port);
    // Binding first fixes the source address the client sees; port 0 leaves the port to the
    // kernel.
    if (::bind(data, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0
        || ::connect(data, reinterpret_cast<const sockaddr *>(&remote), sizeof remote) != 0) {
        ::close(data);
        return -1;
    }
    return data;
}

bool ScriptedFtpPeer::takeData(int maxBytes)
{
    QByteArray bytes;
    // A negative limit reads until the client closes. Otherwise no byte beyond the limit is taken:
    // with 10 wanted and 4 read, the next recv() asks for at most 6, and the rest waits in the
    // socket for a later step.
    while (m_data >= 0 && (maxBytes < 0 || bytes.size() < maxBytes)) {
        if (!waitReadable(m_data, STEP_TIMEOUT_MS))
            return fail("the data connection stayed silent"), false;
        char buffer[65536];
        const qint64 wanted = maxBytes < 0 ? qint64(sizeof buffer) : qMin<qint64>(sizeof buffer, maxBytes - bytes.size());
        const ssize_t count = ::recv(m_data, buffer, size_t(wanted), 0);
        if (count <= 0)
            break;
        bytes.append(buffer, int(count));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each completed step adds one entry, even an empty one, so entries match the ReceiveData
    // steps in order.
    m_dataReceived << bytes;
    return true;
}

bool ScriptedFtpPeer::readLine(int client, QByteArray *line)
{
    for (;;) {
        // One recv() can bring several lines or part of one, so bytes past the line end stay in
        // m_pending for the next call. From "USER a\r\nPA" the line is "USER a" and "PA" is kept.
        const int end = m_pending.indexOf("\r\n");
        if (end >= 0) {
            *line = m_pending.left(end);
            m_pending.remove(0, end + 2);
            return true;
        }
        if (!waitReadable(client, STEP_TIMEOUT_MS))
            return false;
        char buffer[4096];
        const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        m_pending.append(buffer, int(count));
    }
}
