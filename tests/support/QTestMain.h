/*
 * Supplies main() for Qt Test executables. The macro prepares the environment and sockets, then
 * builds the application, the temporary folder and the test object in that order and hands the
 * test to QTest::qExec.
 */
#pragma once

// CORVANE_QTEST_MAIN(TestClass): like QTEST_MAIN, with an offscreen QApplication and a program
// folder of its own for the whole process.
#include <QApplication>
#include <QTest>

#include "TestHome.h"
#include "ip_misc.h"

// QT_QPA_PLATFORM must be set before QApplication, which picks its platform plugin while it is
// constructed. The locals go in reverse order, so the test object is destroyed while the folder
// and the application still exist.
#define CORVANE_QTEST_MAIN(TestClass)                                                                      \
    int main(int argc, char **argv)                                                                        \
    {                                                                                                      \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                       \
        IpMisc::StartWinsock();                                                                            \
        QApplication app(argc, argv);                                                                      \
        TestHome home;                                                                                     \
        TestClass test;                                                                                    \
        return QTest::qExec(&test, argc, argv);                                                            \
    }
