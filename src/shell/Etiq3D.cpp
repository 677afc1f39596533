/*
 * Paints a label's caption itself in place of QLabel. paintEvent() draws the two edge copies first
 * and the plain text last, so the text covers them where they overlap; the style only decides
 * which colour each copy gets, or that there are none.
 */
#include "Etiq3D.h"

#include <QPainter>

TEtiq3D::TEtiq3D(QWidget *parent) : QLabel(parent) {}

TEtiq3D::TEtiq3D(const QString &caption, QWidget *parent) : QLabel(caption, parent) {}

void TEtiq3D::setTextStyle(TTextStyle style)
{
    if (style == m_textStyle)
        return;
    m_textStyle = style;
    update();
}

QPair<QColor, QColor> TEtiq3D::edgeColors() const
{
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    if (m_textStyle == TTextStyle::tsRaised)
        return {shadow, highlight};
    // tsNone ends here as well, but paintEvent() does not ask for colours in that style.
    return {highlight, shadow};
}

void TEtiq3D::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (autoFillBackground())
        painter.fillRect(rect(), palette().color(backgroundRole()));

    int flags = Qt::TextExpandTabs | Qt::TextWordWrap;
    // Only the horizontal alignment is used; the text starts at the top.
    flags |= alignment() & Qt::AlignHorizontal_Mask;
    QString caption = text().left(255);
    // A lone "&" would be read as a mnemonic mark with no letter after it, so a blank is drawn.
    if (caption == "&")
        caption = " ";
    flags |= Qt::TextShowMnemonic;

    painter.setFont(font());
    if (m_textStyle != TTextStyle::tsNone) {
        const QPair<QColor, QColor> edges = edgeColors();
        painter.setPen(edges.first);
        painter.drawText(rect().translated(1, 1), flags, caption);
        painter.setPen(edges.second);
        painter.drawText(rect().translated(-1, -1), flags, caption);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(), flags, caption);
}
