#include "RecentHostsMenu.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

QMenu *RecentHostsMenu::create(RecentHosts::Tool tool, QWidget *parent)
{
    auto *lhv = new QMenu(RecentHosts::caption(tool), parent);
    lhv->setObjectName("lhv");
    lhv->menuAction()->setObjectName("lhv");
    const QString hint = RecentHosts::hint(tool);
    if (!hint.isEmpty()) {
        lhv->menuAction()->setToolTip(hint);
        lhv->menuAction()->setStatusTip(hint);
    }
    lhv->setEnabled(false);
    return lhv;
}

void RecentHostsMenu::rebuild(QMenu *lhv, const QStringList &hosts, bool enabled, QObject *context,
                              Handler fesConnectar)
{
    // The old items may still be on the stack (a click whose connection is running); let them go later.
    const QList<QAction *> old = lhv->actions();
    for (QAction *item : old) {
        lhv->removeAction(item);
        item->deleteLater();
    }
    for (const QString &host : hosts) {
        QString caption = host;
        auto *item = new QAction(caption.replace('&', "&&"), lhv);
        item->setData(host);
        lhv->addAction(item);
        // Queued, so the connection (which may wait a long time) runs after the menu has closed.
        QObject::connect(item, &QAction::triggered, context, [host, fesConnectar, context] {
            QTimer::singleShot(0, context, [host, fesConnectar] { fesConnectar(host); });
        });
    }
    lhv->setEnabled(enabled && !hosts.isEmpty());
}

void RecentHostsMenu::rebuild(QMenu *lhv, RecentHosts::Tool tool, bool enabled, QObject *context,
                              Handler fesConnectar)
{
    rebuild(lhv, RecentHosts(tool).hosts(), enabled, context, std::move(fesConnectar));
}

QString RecentHostsMenu::hostOf(const QAction *item)
{
    return item ? item->data().toString() : QString();
}
