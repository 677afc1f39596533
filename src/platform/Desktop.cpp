#include "Desktop.h"

#include <QFileInfo>
#include <QUrl>

#include "ProgramFolder.h"
#include "QtDesktop.h"

namespace {

Desktop *g_installed = nullptr;

} // namespace

Desktop &Desktop::instance()
{
    static QtDesktop real;
    return g_installed ? *g_installed : real;
}

void Desktop::setInstance(Desktop *desktop)
{
    g_installed = desktop;
}

QString Desktop::applicationTitle()
{
    return "CORVANE FTP";
}

void Desktop::notice(QWidget *parent, const QString &text)
{
    message(parent, applicationTitle(), text);
}

void Desktop::help(QWidget *parent, const QString &helpFile, const QString &topic)
{
    QString name = helpFile;
    if (name.endsWith(".hlp", Qt::CaseInsensitive))
        name.chop(4);
    const QString path = ProgramFolder::filePath(name + ".html");
    if (!QFileInfo(path).isFile()) {
        notice(parent, QString("The help file \"%1\" is missing from the program folder.").arg(name + ".html"));
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!topic.isEmpty())
        url.setFragment(topic);
    openUrl(url.toString());
}
