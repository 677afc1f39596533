#pragma once

#include <functional>

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWidget>

class TerminalScreen;

// The Telnet screen as the user sees it (component pbox): paints the 24 shown rows of a
// TerminalScreen with their attributes and the cursor glyph '_', and hands every key to the window.
// It pulls from the screen: screenChanged() asks for the rows whose cells changed (and the cursor's
// old and new rows) to be painted at the next frame, at most FRAME_MS apart, each row as runs of
// cells alike, so a stream pouring in costs a few paints a second and not one per block.
class TerminalView : public QWidget {
    Q_OBJECT

public:
    static constexpr int FRAME_MS = 16;

    TerminalView(TerminalScreen &screen, QWidget *parent = nullptr);

    void setTerminalFont(const QFont &font);
    void setColors(const QColor &background, const QColor &foreground);
    const QFont &terminalFont() const { return m_font; }
    QSize cellSize() const { return m_cell; }
    QSize sizeHint() const override;

    void screenChanged();

    // The window's key handling; true when it took the key.
    using KeyHandler = std::function<bool(QKeyEvent *event)>;
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override; // Tab belongs to the peer
    void mousePressEvent(QMouseEvent *event) override;

private:
    void frame();
    void paintRow(QPainter &painter, int row);
    QRect rowRect(int row) const;

    TerminalScreen &m_screen;
    QFont m_font;
    QFont m_styled[4]; // by bold + 2 * italic (underline is drawn italic)
    QSize m_cell {1, 1};
    int m_ascent = 0;
    QColor m_background = Qt::black;
    QColor m_foreground = Qt::white;
    KeyHandler m_keyHandler;
    QTimer m_frame;
    QElapsedTimer m_sinceFrame;
    int m_cursorRow = 1; // where the cursor glyph was last painted
};
