// Sends a captured terminal stream from a loopback peer into the real Telnet window (connection,
// negotiation, screen and its painting) and prints how long the window took, run by run. Built
// with the suite; run by telnet_window.sh beside tmux.
//
//   bench_telnet_window STREAM_FILE [RUNS]      (default 3)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include "BenchProbe.h"
#include "Desktop.h"
#include "TerminalView.h"
#include "telnet2.h"

namespace {

// No box may wait for a user: the session's end is only noted.
class QuietDesktop : public Desktop {
public:
    void message(QWidget *, const QString &, const QString &) override { ++messages; }
    bool question(QWidget *, const QString &, const QString &) override { return true; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void beep() override {}
    bool openUrl(const QString &) override { return false; }
    int messages = 0;
};

// Accepts one client, sends it the stream and closes.
class StreamPeer {
public:
    explicit StreamPeer(const QByteArray &stream) : m_stream(stream)
    {
        m_listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listening, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(m_listening, 1) == 0
            && ::getsockname(m_listening, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StreamPeer()
    {
        m_thread.join();
        ::close(m_listening);
    }
    quint16 port() const { return m_port; }

private:
    void serve()
    {
        const int client = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        for (qsizetype sent = 0; sent < m_stream.size();) {
            const ssize_t n = ::send(client, m_stream.constData() + sent, size_t(m_stream.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(client);
    }

    const QByteArray &m_stream;
    int m_listening = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

struct Run {
    double seconds = 0;
    qint64 longestHeldMs = 0;
    bool ok = false;
};

QCoro::Task<Run> runOnce(const QByteArray &stream, QuietDesktop &desktop)
{
    StreamPeer peer(stream);
    TTelnet2frm window;
    window.show();
    window.setPort(peer.port());
    BenchProbe::BlockWatch watch;
    QElapsedTimer clock;
    clock.start();
    Run run;
    const int before = desktop.messages;
    if (!co_await window.ConnectaAServidor("127.0.0.1"))
        co_return run;
    // The peer's close ends the session with its message; the last frame is then painted.
    while (desktop.messages == before) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(1);
        co_await qCoro(tick).waitForTimeout();
    }
    window.view()->repaint();
    run.seconds = clock.elapsed() / 1000.0;
    run.longestHeldMs = watch.takeLongest();
    run.ok = window.statusText() == "Not Connected.";
    co_return run;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_telnet_window STREAM_FILE [RUNS]\n");
        return 2;
    }
    QFile file(argv[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray stream = file.readAll();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QuietDesktop desktop;
    Desktop::setInstance(&desktop);
    for (int i = 0; i < runs; ++i) {
        const Run run = QCoro::waitFor(runOnce(stream, desktop));
        if (!run.ok) {
            std::printf("fail\n");
            return 1;
        }
        // One line per run: seconds, and the longest the event loop was held.
        std::printf("%.3f %lld\n", run.seconds, static_cast<long long>(run.longestHeldMs));
        std::fflush(stdout);
    }
    Desktop::setInstance(nullptr);
    return 0;
}
