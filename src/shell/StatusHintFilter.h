#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

// Shows the hint of whatever control or menu item is under the pointer in the main window's
// status panel 0. Qt would otherwise show it as a temporary status message that hides the panel.
class StatusHintFilter : public QObject {
    Q_OBJECT

public:
    StatusHintFilter(QLabel *panel, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLabel> m_panel; // the panel may go first while the main window is destroyed
};
