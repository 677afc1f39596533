#pragma once

#include <QDialog>

class QCheckBox;
class QSpinBox;

// The ping options dialog: time-to-live, time-out and the two list rules, kept in the Ping section
// of corvane.ini. OK writes them; Cancel leaves the file alone.
class TOptionsPingfrm : public QDialog {
    Q_OBJECT

public:
    explicit TOptionsPingfrm(QWidget *owner = nullptr);

public slots:
    void FormActivate();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QSpinBox *SpinEdit3 = nullptr;
    QSpinBox *SpinEdit4 = nullptr;
    QCheckBox *cb1 = nullptr;
    QCheckBox *cb2 = nullptr;
};
