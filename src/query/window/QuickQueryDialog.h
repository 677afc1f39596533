#pragma once

#include <QDialog>

#include "QueryConfig.h"

class QLineEdit;

// The small modal dialog that starts a Finger or Whois query: the host (Edit1) and the user name or
// command line (Edit2). TQuickFinger and Tquickwhois are its two configurations.
class QuickQueryDialog : public QDialog {
    Q_OBJECT

public:
    QuickQueryDialog(const QueryConfig &config, QWidget *owner);

    QString host() const;
    QString text() const;
    void setHost(const QString &host);
    void setText(const QString &text);

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
};
