#pragma once

#include "QueryWindow.h"

// The Finger window: QueryWindow in its Finger configuration, with the Finger site manager and quick dialog.
class TFingerfrm : public QueryWindow {
    Q_OBJECT

public:
    explicit TFingerfrm(QWidget *parent = nullptr);

    void SetFingerPort1Click() { setPortClick(); }

protected:
    TSitefrm *makeSiteManager() override;
    QuickQueryDialog *makeQuickDialog() override;
};
