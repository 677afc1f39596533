#pragma once

#include "siteman.h"

// The Telnet site manager (telnetman.dat). The Telnet window reads port(), address(), loginType()
// (0: log in with login() and password()), login() and password().
class TTelnetSitefrm : public TSitefrm {
    Q_OBJECT
public:
    explicit TTelnetSitefrm(QWidget *owner = nullptr);
};
