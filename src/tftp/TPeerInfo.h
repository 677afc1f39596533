#pragma once

#include <QString>

// The client a TFTP server request came from.
struct TPeerInfo {
    QString PeerAddress; // dotted IPv4 address
    int PeerPort = 0;
};
