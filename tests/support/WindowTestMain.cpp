// Entry point of a window's GoogleTest executable: an offscreen QApplication (widgets and event loops work)
// and a program folder of its own for the whole process.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestHome.h"
#include "ip_misc.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    IpMisc::StartWinsock();
    QApplication app(argc, argv);
    TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
