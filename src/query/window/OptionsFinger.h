#pragma once

#include "QuickQueryDialog.h"

// The quick dialog of the Finger window.
class TQuickFinger : public QuickQueryDialog {
    Q_OBJECT

public:
    explicit TQuickFinger(QWidget *owner = nullptr) : QuickQueryDialog(QueryConfig::finger(), owner) {}
};
