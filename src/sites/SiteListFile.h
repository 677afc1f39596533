#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "TSiteRec.h"

// The site list file of one site manager (siteman.dat, telnetman.dat, ...): a node count, then one
// block per node in depth-first order ("-----", depth, "Folder" or "Node", the record's lines), then a
// last "-----"; CR LF line ends. Layout A (FTP, Telnet) stores the password as its length and its
// scrambled form, layout B a plain (empty) password line.
//
// One object per dialog: it reads the file once and writes it after each change. A file that did not
// read cleanly (damaged, more blocks than its count, unreadable) is kept as "<name>.bak" before it is
// first rewritten, so the sites that could not be read are never lost.
class SiteListFile {
public:
    enum class Layout { A, B };

    // Deepest level kept when reading (0 is the top level). A tree nested tens of thousands of levels
    // deep would overflow the stack of everything that walks it; no one files sites that deep.
    static constexpr int MAX_NESTING = 1000;

    struct Entry {
        int depth = 0;   // 0 for a top-level node
        TSiteRec site;
        int parent = -1; // set by the reader: index of the parent entry, -1 for a top-level node
    };

    struct ParseResult {
        QVector<Entry> entries; // in file order; each parent comes before its children
        bool stopped = false;   // a number line was not a number, or the file ended early
        int badLine = 0;        // with stopped: 1-based line number (past the end when the file ended)
        QString badText;        // with stopped: the text of that line
        bool ended = false;     // with stopped: the file ended before the count was reached
        int expected = 0;       // the count of the first line (when it was read)
        bool extra = false;     // the count was reached with node lines still left
        int tooDeep = 0;        // nodes left out because they lay more than MAX_NESTING folders deep
    };

    struct ReadResult {
        QVector<Entry> entries;
        QString message;       // for the user; empty when the file read cleanly or is missing
        bool complete = true;  // false when reading stopped before the count was reached
    };

    SiteListFile(QString path, Layout layout, int permissions = 0);

    const QString &path() const { return m_path; }
    QString backupPath() const { return m_path + ".bak"; }

    ReadResult read();
    QString write(const QVector<Entry> &entries); // error message, empty on success

    static QStringList format(const QVector<Entry> &entries, Layout layout);
    static ParseResult parse(const QStringList &lines, Layout layout);

    // Decimal, optional sign, within 32 bits; surrounding blanks are allowed.
    static bool parseInteger(const QString &text, qint32 *value);

private:
    QString keepBackup();
    QString damage(const ParseResult &parsed) const; // the message for a file that did not read cleanly

    QString m_path;
    Layout m_layout;
    int m_permissions = 0;
    bool m_backupPending = false;
    bool m_haveOriginal = false;
    QByteArray m_original; // the file as read, when it has to be kept
};
