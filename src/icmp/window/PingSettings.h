#pragma once

#include <QString>

// The Ping section of corvane.ini, shared by Ping and Traceroute (there TTL is the maximum hop
// count). Every read has its default; booleans are on only when stored as 1.
struct PingSettings {
    int ttl = 255;
    int timeoutMs = 5000;
    bool doOnly = false; // stop the run once the list holds `only` rows
    int only = 5;
    bool doLast = false; // keep only the last `last` rows in the list
    int last = 5;

    static PingSettings load(const QString &iniPath = QString()); // empty: corvane.ini
    bool save(const QString &iniPath = QString()) const;          // TTL, Timeout, DoOnly, Only, DoLast, Last
};
