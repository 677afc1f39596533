#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>

// The FTP window's session log (Info): a read-only plain-text box that gets one line per action,
// command or reply, marked by its prefix:
//   ">"    a local action or a command sent (a password as one "*" per character)
//   "--->" a reply line from the server
//   "-"    information about the server
//   "·)"   statistics of a finished transfer
//   "--"   an interrupted or failed step
// Text is never read as rich text. With a line limit (MaxInfoBox above 0) the oldest lines go first.
class FtpLogBox : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr const char *STATISTICS_PREFIX = "\u00B7)";
    static constexpr const char *DEFAULT_FILE_NAME = "corvane.log";

    explicit FtpLogBox(QWidget *parent = nullptr);

    void addLine(const QString &line);
    QStringList lines() const;

    // The live line of a transfer: added by the first call, rewritten in place by the next ones
    // (wherever the oldest lines' removal has moved it), and kept or removed at its end.
    void setLiveLine(const QString &line);
    void endLiveLine(bool keep);

    // MaxInfoBox: the most lines kept; 0 or less keeps every line.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }

    // Writes every line, each ended by CR LF, replacing the file. Empty on success, else why not.
    QString saveTo(const QString &path) const;

private:
    int m_maxLines = 0;
    QTextCursor m_live; // on the live line's block; null while there is none
};
