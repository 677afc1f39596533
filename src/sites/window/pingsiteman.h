#pragma once

#include "siteman.h"

// The Ping site manager (pingman.dat), shared by the Ping and Traceroute windows: port() is the
// time-to-live for Ping and the maximum number of hops for Traceroute; address() is the host.
class TPingSitemanfrm : public TSitefrm {
    Q_OBJECT
public:
    explicit TPingSitemanfrm(QWidget *owner = nullptr);
};
