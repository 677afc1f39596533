#include "FtpLogBox.h"

#include <QScrollBar>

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
