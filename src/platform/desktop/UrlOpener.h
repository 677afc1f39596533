#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QSocketNotifier;

// Opens a URL with xdg-open and tells whether it succeeded, without waiting and without tying the
// program it starts to this one: a watcher process runs xdg-open and writes its exit status to a
// pipe, so quitting the suite never ends a browser xdg-open is still waiting for.
class UrlOpener : public QObject {
    Q_OBJECT

public:
    // Deletes itself once it has answered.
    static void open(const QString &url, std::function<void(bool opened)> done);

private:
    UrlOpener(int pipe, int watcher, std::function<void(bool)> done);
    ~UrlOpener() override;
    void answered();

    int m_pipe = -1;
    int m_watcher = -1;
    std::function<void(bool)> m_done;
    QSocketNotifier *m_notifier = nullptr;
};
