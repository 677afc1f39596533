#include "ReplyPane.h"

#include <QMimeData>
#include <QTextBlock>

namespace {

constexpr int CONTINUED = 1; // block state: this block goes on with the line of the block before

} // namespace

ReplyPane::ReplyPane(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    document()->setUndoRedoEnabled(false); // a read-only pane: no copy of the reply in an undo stack
}

void ReplyPane::appendReply(const QString &text)
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    qsizetype from = 0;
    while (from < text.size()) {
        const int room = PIECE_SIZE - (end.block().length() - 1);
        if (room <= 0) {
            end.insertBlock();
            end.block().setUserState(CONTINUED);
            continue;
        }
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype lineEnd = newline < 0 ? text.size() : newline;
        const qsizetype take = qMin<qsizetype>(lineEnd - from, room);
        end.insertText(text.mid(from, take));
        from += take;
        if (from == newline) {
            end.insertBlock();
            end.block().setUserState(-1);
            ++from;
        }
    }
}

QString ReplyPane::textBetween(int from, int to) const
{
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int separator = block.position() + block.length() - 1;
        const int start = qMax(from, block.position());
        const int stop = qMin(to, separator);
        if (stop > start)
            text += block.text().mid(start - block.position(), stop - start);
        const QTextBlock next = block.next();
        if (separator >= from && separator < to && next.isValid() && next.userState() != CONTINUED)
            text += QLatin1Char('\n');
    }
    return text;
}

QString ReplyPane::replyText() const
{
    return textBetween(0, document()->characterCount());
}

QMimeData *ReplyPane::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto *data = new QMimeData;
    data->setText(textBetween(selection.selectionStart(), selection.selectionEnd()));
    return data;
}
