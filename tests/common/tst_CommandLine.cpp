#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

struct Case {
    const char *name;
    const char *argument;
    const char *host;
};

const Case CASES[] = {
    {"scheme and slashes", "ftp://ftp.example.com", "ftp.example.com"},
    {"path stays", "ftp://ftp.example.com/pub/dir", "ftp.example.com/pub/dir"},
    {"no colon: whole argument", "ftp.example.com", "ftp.example.com"},
    {"colon without slashes", "ftp:host", "host"},
    {"only the first colon counts", "ftp://host:2121", "host:2121"},
    {"three slashes", "ftp:///host", "host"},
    {"nothing after the slashes", "ftp://", ""},
    {"empty argument", "", ""},
};

} // namespace

TEST(CommandLine, HostFromArgument)
{
    for (const Case &c : CASES)
        EXPECT_EQ(CommandLine::hostFromArgument(c.argument).toStdString(), c.host) << c.name;
}

TEST(CommandLine, QtOptionsAreFtpAddressesToo)
{
    char program[] = "corvaneftp";
    char style[] = "-style";
    char address[] = "ftp://host";
    char *argv[] = {program, style, address, nullptr};
    EXPECT_EQ(CommandLine::argumentsFrom(3, argv), QStringList({"-style", "ftp://host"}));
}
