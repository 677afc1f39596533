#pragma once

#include <QDialog>

// A message too long for a message box on this screen (a greeting of a thousand lines): the text in a
// read-only scrolling pane, the box no taller than the screen, its OK button always on it.
class LongTextBox : public QDialog {
public:
    LongTextBox(QWidget *parent, const QString &title, const QString &text);

    // Whether box, a message box about to be shown, would be taller or wider than the screen it goes on.
    static bool overflows(const QWidget &box);
};
