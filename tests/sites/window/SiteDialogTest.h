#pragma once

#include <memory>

#include <QLocale>
#include <QObject>

#include "ScriptedDesktop.h"
#include "SiteFixtures.h"

// Base of the dialog tests: a fixed collation locale, no site files left from the test before, and
// a scripted desktop answering every box.
class SiteDialogTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ScriptedDesktop> desktop;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        SiteFixtures::removeAll();
        desktop = std::make_unique<ScriptedDesktop>();
    }
    void cleanup() { desktop.reset(); }
};
