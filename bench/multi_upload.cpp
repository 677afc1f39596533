// Runs the multi-host upload dialog offscreen, as a user would: its hosts added through the FTP
// site manager, its Upload pressed, and prints how long until every row read "YES" again, whether
// every row reached 100, and the longest time the dialog's event loop was held up meanwhile.
//
//   bench_multi_upload FILE... -- ftp://USER:PASSWORD@ADDRESS:PORT/folder/...

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>
#include <QTreeWidget>
#include <QUrl>

#include "BenchProbe.h"
#include "ProgramFolder.h"
#include "SiteListFile.h"
#include "TextFile.h"
#include "multipleupload.h"

namespace {

// The URLs as the FTP site manager's sites "Host 1", "Host 2"...
bool writeSites(const QStringList &urls)
{
    QVector<SiteListFile::Entry> entries;
    for (const QString &text : urls) {
        const QUrl url(text);
        SiteListFile::Entry entry;
        entry.site.Name = QString("Host %1").arg(entries.size() + 1);
        entry.site.Address = url.host();
        entry.site.Port = url.port(21);
        entry.site.Login = url.userName();
        entry.site.Password = url.password();
        entry.site.RemoteFolder = url.path();
        entries << entry;
    }
    const QStringList lines = SiteListFile::format(entries, SiteListFile::Layout::A);
    return TextFile::write(ProgramFolder::filePath("siteman.dat"), lines, TextFile::LineEnd::CrLf).isEmpty();
}

void addHost(Tmultipleuploadfrm &dialog, const QString &name)
{
    dialog.setDialogRunner([name](QDialog &manager) {
        auto *tree = manager.findChild<QTreeWidget *>("tree");
        tree->setCurrentItem(tree->findItems(name, Qt::MatchExactly).value(0));
        manager.findChild<QPushButton *>("ConnectB")->click();
    });
    dialog.SpeedButton1Click();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const int separator = arguments.indexOf("--");
    if (separator < 1 || separator == arguments.size() - 1 || !writeSites(arguments.mid(separator + 1))) {
        QTextStream(stderr) << "usage: bench_multi_upload FILE... -- ftp://USER:PASSWORD@ADDRESS:PORT/folder/...\n";
        return 2;
    }
    Tmultipleuploadfrm dialog;
    dialog.reset(arguments.mid(0, separator));
    dialog.show();
    const int hosts = int(arguments.size()) - separator - 1;
    for (int i = 1; i <= hosts; ++i)
        addHost(dialog, QString("Host %1").arg(i));

    BenchProbe::BlockWatch watch;
    QElapsedTimer clock;
    clock.start();
    dialog.SpeedButton4Click();
    while (dialog.isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 elapsed = clock.elapsed();
    auto *table = dialog.findChild<QTreeWidget *>("taula");
    bool everyRowDone = table->topLevelItemCount() == hosts;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        everyRowDone = everyRowDone && table->topLevelItem(i)->text(3) == "100";
    QTextStream(stdout) << "dialog  " << elapsed << " ms  longest block " << watch.takeLongest() << " ms"
                        << (everyRowDone ? "" : "  (a row did not reach 100)") << "\n";
    return everyRowDone ? 0 : 1;
}
