#pragma once

#include <QLabel>

// A label that draws its caption raised or recessed: two offset copies in the palette's light and
// dark colours behind the caption. Word breaking is always on.
class TEtiq3D : public QLabel {
    Q_OBJECT

public:
    enum class TTextStyle { tsNone = 0, tsRaised = 1, tsRecessed = 2 };

    explicit TEtiq3D(QWidget *parent = nullptr);
    explicit TEtiq3D(const QString &caption, QWidget *parent = nullptr);

    TTextStyle textStyle() const { return m_textStyle; }
    void setTextStyle(TTextStyle style);

    // The colours of the two copies, in drawing order: the (+1,+1) copy, then the (-1,-1) copy.
    QPair<QColor, QColor> edgeColors() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TTextStyle m_textStyle = TTextStyle::tsRecessed;
};
