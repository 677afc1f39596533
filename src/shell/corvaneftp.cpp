// The program entry: socket start-up, the application object, the tools, the main window.
#include <QApplication>
#include <QStyle>

#include "CommandLine.h"
#include "FtpTool.h"
#include "IcmpTool.h"
#include "QtDesktop.h"
#include "QueryTool.h"
#include "MultipleUploadTool.h"
#include "ip_misc.h"
#include "main.h"
#include "multipleupload.h"
#include "TftpClientTool.h"
#include "TftpServerTool.h"
#include "TelnetTool.h"
#include "ProcessMemory.h"

int main(int argc, char **argv)
{
    ProcessMemory::returnBigBlocks();
    IpMisc::StartWinsock();
    const QStringList addresses = CommandLine::argumentsFrom(argc, argv);
    // Every argument is an FTP address: Qt sees only the program name, so "-style" or "-platform"
    // given on the command line change nothing (the QT_* environment variables still do).
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("CORVANE FTP");
    QApplication::setWindowIcon(app.style()->standardIcon(QStyle::SP_DriveNetIcon));
    QtDesktop desktop;
    Desktop::setInstance(&desktop);
    registerFtpTool();
    registerIcmpTool();
    registerQueryTools();
    registerTftpClientTool();
    registerTftpServerTool();
    registerTelnetTool();
    // Installed before the main window is made, which enables its button and menu item by it.
    Tmultipleuploadfrm *multipleuploadfrm = nullptr;
    MultipleUploadTool::install(
        [&multipleuploadfrm](const QStringList &files) { multipleuploadfrm->mostrarform(files); });

    TMainfrm mainWindow(addresses);
    // Hidden until a caller shows it; a child of the main window, so it stays above it.
    multipleuploadfrm = new Tmultipleuploadfrm({}, &mainWindow);
    mainWindow.show();
    const int result = app.exec();
    multipleuploadfrm->shutDown(); // every upload still running is cancelled; a bounded wait
    IpMisc::StopWinsock();
    return result;
}
