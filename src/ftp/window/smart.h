#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

// "Smart Resume": a transfer found a resume record for a file that is partly transferred. The
// three buttons (and the keys R or Enter, A, D) choose: 1 resume, 2 transfer all, 3 don't transfer.
// Closing the dialog any other way leaves the choice at 1, resume.
class TSmartfrm : public QDialog {
    Q_OBJECT

public:
    explicit TSmartfrm(QWidget *owner = nullptr);

    void setFileName(const QString &path); // Label3
    int choice() const { return m_choice; }

protected:
    void keyPressEvent(QKeyEvent *event) override; // FormKeyPress

private:
    QToolButton *button(const char *name, const QString &caption, const QColor &color, int choice);
    void choose(int choice);

    int m_choice = 1;
    QLabel *Label3 = nullptr;
};
