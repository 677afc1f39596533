#include "FtpLogBox.h"

#include <QScrollBar>
#include <QTextBlock>

#include "TextFile.h"

FtpLogBox::FtpLogBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName("Info");
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void FtpLogBox::addLine(const QString &line)
{
    // One line per entry: a line break inside the text would look like a line of its own.
    QString text = line;
    text.replace('\r', ' ').replace('\n', ' ');
    appendPlainText(text);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void FtpLogBox::setLiveLine(const QString &line)
{
    if (m_live.isNull() || !m_live.block().isValid()) {
        addLine(line);
        m_live = QTextCursor(document()->lastBlock());
        return;
    }
    m_live.movePosition(QTextCursor::StartOfBlock);
    m_live.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_live.insertText(line);
    // Back to the start: a cursor at the block's end would move into the lines appended after it.
    m_live.movePosition(QTextCursor::StartOfBlock);
}

void FtpLogBox::endLiveLine(bool keep)
{
    if (!keep && !m_live.isNull() && m_live.block().isValid()) {
        m_live.select(QTextCursor::BlockUnderCursor);
        if (m_live.block().blockNumber() == 0) { // the first line has no line break before it
            m_live.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        }
        m_live.removeSelectedText();
    }
    m_live = QTextCursor();
}

QStringList FtpLogBox::lines() const
{
    if (document()->isEmpty())
        return {};
    return toPlainText().split('\n');
}

void FtpLogBox::setMaxLines(int lines)
{
    m_maxLines = lines > 0 ? lines : 0;
    setMaximumBlockCount(m_maxLines);
}

QString FtpLogBox::saveTo(const QString &path) const
{
    return TextFile::write(path, lines(), TextFile::LineEnd::CrLf);
}
