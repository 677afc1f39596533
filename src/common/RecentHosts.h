#pragma once

#include <QString>
#include <QStringList>

// The last five hosts a tool reached, newest first, kept in the tool's section of corvane.ini as
// "Total" and the keys "1" to "5". Nothing is cached: every call opens the file, so two windows of one
// tool (or Ping and Traceroute, which share a section) see each other's hosts. A host is stored as
// passed and never compared with the others, so the list may hold one host twice.
class RecentHosts {
public:
    enum class Tool { FTP, Telnet, Ping, Traceroute, Finger, Whois };

    static constexpr int MAX_HOSTS = 5;

    explicit RecentHosts(Tool tool, QString iniPath = QString()); // empty path: corvane.ini
    RecentHosts(QString section, QString iniPath);

    // The host becomes entry 1, the others move down, the fifth falls off.
    // False when the file could not be written; errorString() says why.
    bool AfegirComAVisitat(const QString &host);

    QStringList hosts() const; // entries 1 to Total, Total clamped to 0..5

    const QString &section() const { return m_section; }
    QString errorString() const { return m_error; }

    static QString section(Tool tool);
    static QString caption(Tool tool); // caption of the "lhv" submenu
    static QString hint(Tool tool);    // its hint, empty where it has none

private:
    QString m_section;
    QString m_path;
    QString m_error;
};
