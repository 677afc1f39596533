#include "Desktop.h"

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ProgramFolder.h"

namespace {

// What a program without a display (the command-line front ends) has: notices go to standard error,
// questions are answered No, nothing is opened.
class HeadlessDesktop : public Desktop {
public:
    void message(QWidget *, const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void beep() override {}
    bool openUrl(const QString &) override { return false; }
};

Desktop *g_installed = nullptr;

} // namespace

Desktop &Desktop::instance()
{
    static HeadlessDesktop headless;
    return g_installed ? *g_installed : headless;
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
    // The pages ship beside the program; the program folder differs from that folder when the suite
    // keeps its files elsewhere (CORVANE_HOME, or a program folder the user cannot write).
    QString path = ProgramFolder::filePath(name + ".html");
    if (!QFileInfo(path).isFile())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(name + ".html");
    if (!QFileInfo(path).isFile()) {
        notice(parent, QString("The help file \"%1\" is missing from the program folder.").arg(name + ".html"));
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!topic.isEmpty())
        url.setFragment(topic);
    // An answer that comes later may find the window gone: its box then has no parent.
    const auto answering = std::make_shared<bool>(true);
    openUrlChecked(url.toString(), [this, parent, answering, path](bool opened) {
        if (!opened)
            notice(*answering ? parent : nullptr,
                   QString("The help page could not be shown: no program on this desktop opened it.\n"
                           "You can open it in a browser yourself: %1").arg(path));
    });
    *answering = false;
}

void Desktop::openUrlChecked(const QString &url, std::function<void(bool opened)> done)
{
    done(openUrl(url));
}
