// Entry point of an engine's GoogleTest executable: a QCoreApplication (event loops, timers and socket
// notifiers work, widgets do not) and a program folder of its own for the whole process.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TestHome.h"
#include "ip_misc.h"

int main(int argc, char **argv)
{
    IpMisc::StartWinsock();
    QCoreApplication app(argc, argv);
    TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
