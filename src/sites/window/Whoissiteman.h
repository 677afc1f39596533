#pragma once

#include "siteman.h"

// The Whois site manager (Whoisman.dat): the Whois window takes address() and login(), the
// query text ("Command Line"), into its query dialog.
class Twhoissitemanfrm : public TSitefrm {
    Q_OBJECT
public:
    explicit Twhoissitemanfrm(QWidget *owner = nullptr);
};
