#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QWidget>

class TerminalScreen;

// The Telnet screen as the user sees it (component pbox): paints the 24 shown rows of a
// TerminalScreen cell by cell with their attributes and the cursor glyph '_', and hands every key
// to the window. It pulls from the screen when asked to repaint; the screen knows nothing of it.
class TerminalView : public QWidget {
    Q_OBJECT

public:
    TerminalView(const TerminalScreen &screen, QWidget *parent = nullptr);

    void setTerminalFont(const QFont &font);
    void setColors(const QColor &background, const QColor &foreground);
    const QFont &terminalFont() const { return m_font; }
    QSize cellSize() const;
    QSize sizeHint() const override;

    // The window's key handling; true when it took the key.
    using KeyHandler = std::function<bool(QKeyEvent *event)>;
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override; // Tab belongs to the peer
    void mousePressEvent(QMouseEvent *event) override;

private:
    const TerminalScreen &m_screen;
    QFont m_font;
    QColor m_background = Qt::black;
    QColor m_foreground = Qt::white;
    KeyHandler m_keyHandler;
};
