#pragma once

#include <QString>
#include <QStringList>

// The user's FTP command templates, kept in the Commands section of corvane.ini as Total and the
// keys "0" to Total - 1. Several FTP windows share the section; each reads it anew when it needs it.
class CustomCommandList {
public:
    explicit CustomCommandList(QString iniPath = QString()); // default: the suite's settings file

    // The stored templates in key order; empty when Total is 0 (or the section is missing).
    QStringList read() const;
    // Total and the keys "0" to count - 1; keys above them are left as they are. False when the file
    // could not be written (errorString() says why).
    bool write(const QStringList &templates);
    QString errorString() const { return m_error; }

    // The five templates offered while none are stored, in the menu's order.
    static QStringList defaults();
    // The editor's order: ASCII letters without regard to case.
    static void sort(QStringList &templates);

    static constexpr int MAX_TEMPLATES = 1000; // a damaged Total reads no further

private:
    QString m_path;
    QString m_error;
};
