// The program entry: socket start-up, the application object, the tools, the main window.
#include <QApplication>

#include "CommandLine.h"
#include "FtpTool.h"
#include "ip_misc.h"
#include "main.h"

int main(int argc, char **argv)
{
    IpMisc::StartWinsock();
    const QStringList addresses = CommandLine::argumentsFrom(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("CORVANE FTP");
    registerFtpTool();

    TMainfrm mainWindow(addresses);
    mainWindow.show();
    const int result = app.exec();
    IpMisc::StopWinsock();
    return result;
}
