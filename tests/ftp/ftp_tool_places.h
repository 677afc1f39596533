#pragma once

#include <QStringList>

#include <QCoro/QCoroTask>

class FtpEngine;

// The forms of corvane_ftp that take no leading URL: cp, mv, rmtree and rename over local paths and
// whole URLs ftp://USER:PASSWORD@ADDRESS:PORT/path, one connection per distinct user, address and
// port. The copy, move and delete routines are the FTP window's (FtpCopier, FtpRemover).
namespace FtpToolPlaces {

struct Command {
    QString verb; // cp, mv, rmtree, rename
    QStringList arguments;
    bool yes = false;   // -y: Yes to the replace and continue questions
    bool ascii = false; // -a
};

// The command when `args` (flags already taken) is one of these forms, else nothing.
bool isPlaceVerb(const QString &verb);
bool argumentsFit(const Command &command);

// True when every entry completed.
QCoro::Task<bool> run(FtpEngine &engine, Command command);

} // namespace FtpToolPlaces
