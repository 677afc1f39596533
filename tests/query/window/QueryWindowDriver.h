#pragma once

#include <QDialog>
#include <QString>

#include "QueryWindow.h"
#include "QuickQueryDialog.h"
#include "siteman.h"

// Answers a query window's modal dialogs: the quick dialog with the given host and text (or with
// what it was filled with, when `keepFields` is set), the site manager with Cancel.
struct QueryWindowDriver {
    explicit QueryWindowDriver(QueryWindow &window)
    {
        window.setDialogRunner([this](QDialog &dialog) {
            if (auto *quick = qobject_cast<QuickQueryDialog *>(&dialog)) {
                ++quickDialogs;
                shownHost = quick->host();
                shownText = quick->text();
                if (!keepFields) {
                    quick->setHost(host);
                    quick->setText(text);
                }
                if (const QString folder = qEnvironmentVariable("CORVANE_SHOT_DIR"); !folder.isEmpty())
                    quick->grab().save(folder + "/" + quick->objectName() + ".png");
                if (accept)
                    quick->accept();
                else
                    quick->reject();
            } else if (qobject_cast<TSitefrm *>(&dialog)) {
                ++siteManagers;
                dialog.reject();
            }
        });
    }

    QString host = "127.0.0.1";
    QString text;
    bool keepFields = false;
    bool accept = true;
    int quickDialogs = 0;
    int siteManagers = 0;
    QString shownHost;
    QString shownText;
};
