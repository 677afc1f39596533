#include "UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>

void UrlOpener::open(const QString &url, std::function<void(bool opened)> done)
{
    const QByteArray program = "xdg-open";
    const QByteArray argument = url.toUtf8();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        done(false);
        return;
    }
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t opener = ::fork();
        if (opener == 0) {
            char *const arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(argument.constData()), nullptr};
            ::execvp(arguments[0], arguments);
            ::_exit(127);
        }
        int status = 0;
        const bool ok = opener > 0 && ::waitpid(opener, &status, 0) == opener && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const char answer = ok ? '1' : '0';
        [[maybe_unused]] const ssize_t written = ::write(ends[1], &answer, 1);
        ::_exit(0);
    }
    ::close(ends[1]);
    if (watcher < 0) {
        ::close(ends[0]);
        done(false);
        return;
    }
    new UrlOpener(ends[0], watcher, std::move(done));
}

UrlOpener::UrlOpener(int pipe, int watcher, std::function<void(bool)> done)
    : m_pipe(pipe), m_watcher(watcher), m_done(std::move(done))
{
    m_notifier = new QSocketNotifier(m_pipe, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UrlOpener::answered);
}

UrlOpener::~UrlOpener()
{
    ::close(m_pipe);
}

void UrlOpener::answered()
{
    m_notifier->setEnabled(false);
    char answer = '0';
    const bool read = ::read(m_pipe, &answer, 1) == 1;
    ::waitpid(m_watcher, nullptr, 0); // it has written its answer (or died): it ends now
    m_done(read && answer == '1');
    deleteLater();
}
