#pragma once

#include "QuickQueryDialog.h"

// The quick dialog of the Whois window.
class Tquickwhois : public QuickQueryDialog {
    Q_OBJECT

public:
    explicit Tquickwhois(QWidget *owner = nullptr) : QuickQueryDialog(QueryConfig::whois(), owner) {}
};
