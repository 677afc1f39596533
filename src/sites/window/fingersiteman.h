#pragma once

#include "siteman.h"

// The Finger site manager (fingerman.dat): the Finger window takes address() and login(), the
// user to finger, into its query dialog.
class TFingerSitemanfrm : public TSitefrm {
    Q_OBJECT
public:
    explicit TFingerSitemanfrm(QWidget *owner = nullptr);
};
