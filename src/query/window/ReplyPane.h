#pragma once

#include <QPlainTextEdit>

// The read-only pane of a Finger or Whois reply. Text is appended at the end at a cost linear in the
// reply: the layout of a block costs its whole length at every append, so a line longer than
// PIECE_SIZE characters is shown as several blocks, each after the first marked as continuing the
// line. Saved and copied, such a line is the one line the server sent.
class ReplyPane : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int PIECE_SIZE = 1024;

    explicit ReplyPane(QWidget *parent = nullptr);

    void appendReply(const QString &text);
    QString replyText() const; // the whole text as received, continued lines joined

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    QString textBetween(int from, int to) const;
};
