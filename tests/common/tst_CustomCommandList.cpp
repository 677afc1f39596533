#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CustomCommandList.h"
#include "IniFile.h"

TEST(CustomCommandList, NoSectionReadsNothingAndDefaultsSortForTheEditor)
{
    QTemporaryDir home;
    const QString ini = home.filePath("corvane.ini");
    EXPECT_TRUE(CustomCommandList(ini).read().isEmpty());
    EXPECT_FALSE(QFile::exists(ini)); // reading writes nothing

    QStringList sorted = CustomCommandList::defaults();
    CustomCommandList::sort(sorted);
    const QStringList expected {"HELP", "HELP SITE", "SITE CHMOD %[Attributes] %f", "SITE INDEX %[File]",
                                "SITE PSWD \"%[Old Passwd]\" \"%[New Passwd]\""};
    EXPECT_EQ(sorted, expected);
    CustomCommandList list(ini);
    ASSERT_TRUE(list.write(sorted));
    EXPECT_EQ(CustomCommandList(ini).read(), expected);
}

// A shorter list rewrites Total and its keys; the keys beyond are left unread in the file.
TEST(CustomCommandList, RewritingKeepsKeysBeyondTotalUnread)
{
    QTemporaryDir home;
    const QString ini = home.filePath("corvane.ini");
    CustomCommandList list(ini);
    ASSERT_TRUE(list.write({"A", "B", "C"}));
    ASSERT_TRUE(list.write({"zeta", "Alpha"}));
    EXPECT_EQ(list.read(), (QStringList {"zeta", "Alpha"}));
    EXPECT_EQ(IniFile(ini).readString("Commands", "2", ""), "C");

    QStringList edited {"zeta", "Alpha", "beta"};
    CustomCommandList::sort(edited);
    EXPECT_EQ(edited, (QStringList {"Alpha", "beta", "zeta"}));
}

TEST(CustomCommandList, DamagedTotalIsBounded)
{
    QTemporaryDir home;
    const QString ini = home.filePath("corvane.ini");
    IniFile file(ini);
    file.writeString("Commands", "Total", "-3");
    EXPECT_TRUE(CustomCommandList(ini).read().isEmpty());
    file.writeString("Commands", "Total", "99999999");
    EXPECT_EQ(CustomCommandList(ini).read().size(), CustomCommandList::MAX_TEMPLATES);
}
