// A listing read into the file list's rows as it arrives: the same rows whatever the pieces, each
// text kept once and only where the row cannot make it again.
#include <gtest/gtest.h>

#include "ListingRows.h"

namespace {

// Makes somewhat more than 786932 bytes. File names count down from 99999, so they arrive in
// reverse order and need sorting. Every thousandth file, from the first on, is followed by one
// folder and one unreadable line, which keeps the numbers of both equal. The last line has no end,
// so finish() has a remainder to deal with.
QByteArray bigListing()
{
    QByteArray listing = "total 99\r\n";
    for (int i = 0; listing.size() < 3 * 256 * 1024 + 500; ++i) {
        listing += "-rw-r--r-- 1 ftp ftp " + QByteArray::number(i) + " Jan 01 00:00 file " + QByteArray::number(99999 - i)
                 + "\r\n";
        if (i % 1000 == 0)
            listing += "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 folder " + QByteArray::number(i) + "\r\ngarbage\r\n";
    }
    return listing + "-rw-r--r-- 1 ftp ftp 7 Jan 01 00:00 last, without a line end";
}

// Feeds the listing in pieces of the given size, the last one cut to what is left. A piece as long
// as the listing gives a single call.
ListingRows::Listing built(const QByteArray &listing, qsizetype piece)
{
    ListingRows::Builder builder;
    for (qsizetype at = 0; at < listing.size(); at += piece) // pieces that end inside lines
        builder.received(listing.constData() + at, qMin(piece, listing.size() - at));
    return builder.finish(FileListSort::Order::Name);
}

} // namespace

TEST(ListingRows, PiecesGiveTheRowsTheWholeGives)
{
    const QByteArray listing = bigListing();
    const ListingRows::Listing whole = built(listing, listing.size());
    // The listing needs 13 pieces of this size, and the builder has to join the lines cut between
    // them.
    const ListingRows::Listing pieces = built(listing, 65531);
    // The sizes must agree before the loop reads both lists by the same index.
    ASSERT_EQ(pieces.rows.size(), whole.rows.size());
    for (std::size_t i = 0; i < whole.rows.size(); ++i)
        ASSERT_EQ(pieces.rows[i].name, whole.rows[i].name) << i;
    EXPECT_EQ(pieces.rejected.size(), whole.rejected.size());
    EXPECT_EQ(pieces.folders.size(), whole.folders.size());
    // bigListing() adds one folder for each unreadable line, so equal counts show that neither
    // kind was lost and that the "total" line was not rejected.
    EXPECT_EQ(whole.folders.size(), whole.rejected.size());
    // Sorted by name, the folders first.
    EXPECT_TRUE(whole.rows.front().isFolder());
    // Comparing neighbours is enough to prove the whole order. Equal rows are allowed here.
    for (std::size_t i = 1; i < whole.rows.size(); ++i)
        ASSERT_LE(FileListSort::ListCompare(FileListSort::Order::Name, whole.rows[i - 1], whole.rows[i]), 0) << i;
}

// Parts that are each in the name order, the later names first: the whole is still sorted.
TEST(ListingRows, PartsInOrderButNotWithEachOtherAreSorted)
{
    // The first part gets f110000 to f119999 and the second f100000 to f109999, so joining them as
    // they came would be wrong exactly where they meet. All numbers have six digits, which makes
    // their text order the numeric one.
    QByteArray first, second;
    for (int i = 0; i < 20000; ++i)
        (i < 10000 ? second : first) += "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 f" + QByteArray::number(100000 + i) + "\r\n";
    ListingRows::Builder builder;
    builder.received(first.constData(), first.size()); // a part of its own
    builder.received(second.constData(), second.size());
    const ListingRows::Listing listing = builder.finish(FileListSort::Order::Name);
    ASSERT_EQ(listing.rows.size(), 20000u);
    // All names differ, so the comparison is strict and a row taken twice would fail it.
    for (std::size_t i = 1; i < listing.rows.size(); ++i)
        ASSERT_LT(FileListSort::ListCompare(FileListSort::Order::Name, listing.rows[i - 1], listing.rows[i]), 0) << i;
}

// What a row keeps of its line, and that it gives every listed text back.
TEST(ListingRows, RowsKeepOnlyWhatTheyCannotMakeAgain)
{
    struct Case {
        const char *name;
        QByteArray line;
        QByteArray bytes;    // what the row hands back
        QString size;        // the Size column's text
        bool keepsBytes;
        bool keepsSizeText;
    };
    // A text is kept only if the row's decoded name or number would not give it back. "0042" is
    // read as 42 and would print as "42"; the grouped size would lose its commas; the twenty-digit
    // size does not fit a signed 64-bit number. A valid UTF-8 name can be encoded again, while the
    // windows-1252 bytes cannot. The literal with \x01 is split because the b after it would
    // otherwise be read as another hex digit.
    const Case cases[] = {
        {"plain", "-rw-r--r-- 1 ftp ftp 1234 Jan 01 00:00 plain.txt", "plain.txt", "1234", false, false},
        {"UTF-8 name", "-rw-r--r-- 1 ftp ftp 5 Jan 01 00:00 caf\xc3\xa9", "caf\xc3\xa9", "5", false, false},
        {"windows-1252 name", "-rw-r--r-- 1 ftp ftp 5 Jan 01 00:00 \xe9t\xe9", "\xe9t\xe9", "5", true, false},
        {"name with a control character", "-rw-r--r-- 1 ftp ftp 5 Jan 01 00:00 a\x01" "b", "a\x01" "b", "5", true, false},
        {"size with leading zeros", "-rw-r--r-- 1 ftp ftp 0042 Jan 01 00:00 z", "z", "0042", false, true},
        {"DOS size in groups", "01-05-2024  11:20AM       1,234,567 g.zip", "g.zip", "1,234,567", false, true},
        {"size past 63 bits", "-rw-r--r-- 1 ftp ftp 99999999999999999999 Dec 21 13:55 huge", "huge",
         "99999999999999999999", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ListingRows::Listing listing = built(c.line + "\r\n", 1000);
        ASSERT_EQ(listing.rows.size(), 1u);
        const FileEntry &row = listing.rows[0];
        EXPECT_EQ(row.bytes(), c.bytes);
        // An empty nameBytes() means that bytes() makes the name again from the decoded text.
        EXPECT_EQ(!row.nameBytes().isEmpty(), c.keepsBytes);
        EXPECT_EQ(!row.sizeText().isEmpty(), c.keepsSizeText);
        // Forms the Size column's text: the kept text if there is one, otherwise the number
        // printed.
        EXPECT_EQ(row.sizeText().isEmpty() ? QString::number(row.size) : QString::fromUtf8(row.sizeText()), c.size);
    }
}

TEST(ListingRows, EqualTextsShareOneCopy)
{
    // The lines differ in size and name but agree in date and attributes, the two texts compared
    // below.
    const ListingRows::Listing listing = built("-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 a\r\n"
                                               "-rw-r--r-- 1 ftp ftp 2 Jan 01 00:00 b\r\n",
                                               1000);
    ASSERT_EQ(listing.rows.size(), 2u);
    // Compares addresses, not contents: both rows must point to the same storage, which equal but
    // separate copies would not.
    EXPECT_EQ(listing.rows[0].modifiedText.constData(), listing.rows[1].modifiedText.constData());
    EXPECT_EQ(listing.rows[0].attributesText.constData(), listing.rows[1].attributesText.constData());
}
