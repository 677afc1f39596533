#pragma once

#include <QDialog>

class QLabel;

// The about box: product name and version, and links to the web page and the author's mail address.
class TAboutfrm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutfrm(QWidget *parent = nullptr);

public slots:
    void OKButtonClick();
    void Label1Click();
    void Label3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label1 = nullptr; // mail link
    QLabel *m_label3 = nullptr; // web link
};
