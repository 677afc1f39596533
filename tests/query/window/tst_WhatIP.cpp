/*
 * Drives the DNS look-up window through its own widgets and slots, with a resolver that answers
 * from tables instead of the network. A Fixture installs that resolver, fills it and shows the
 * window; lookUp then picks the direction, enters the text and waits for the look-up to end.
 * Timers set before that wait fire inside it, which is how the tests cancel or close in mid
 * look-up. The checks read the result label, the two buttons, the beep count and the window size.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "FakeResolver.h"
#include "ScriptedDesktop.h"
#include "WhatIP.h"

namespace {

// Answers names from FakeResolver's table and addresses from its own.
class DnsResolver : public FakeResolver {
public:
    std::map<quint32, QString> hostNames;
    int reverseAsked = 0;

    HostLookup nameOf(const SocketAddress &address) override
    {
        // Counted before the table is searched, so a failed look-up counts too and 0 proves that
        // nobody asked.
        ++reverseAsked;
        const auto found = hostNames.find(address.address());
        if (found == hostNames.end())
            return HostLookup::failure(WsaError::WSAHOST_NOT_FOUND);
        return HostLookup{address, found->second, 0};
    }
};

struct Fixture {
    // The window already exists when this body runs, as members are built first; the resolver just
    // has to be current before the first look-up.
    Fixture()
    {
        resolver->names["dns.example"] = SocketAddress(0x0A000001, 0); // 10.0.0.1
        resolver->hostNames[0x0A000001] = "host.example";
        // 88 characters in all, to make a result wider than the normal window.
        resolver->hostNames[0x0A000002] = QString(80, 'w') + ".example";
        resolver->held = "slow.example";
        Resolver::setCurrent(resolver);
        window->show();
    }
    ~Fixture()
    {
        // A look-up still held is let go first, then the window is deleted, and the resolver is
        // taken away last, while nothing uses it any more. If the window has already deleted
        // itself, the QPointer is null and delete does nothing.
        resolver->release();
        delete window;
        Resolver::setCurrent(nullptr);
    }

    QLabel *result() const { return window->findChild<QLabel *>("Label3"); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    void lookUp(const QString &text, bool reverse = false)
    {
        // The direction comes before the text, because changing it empties Edit1.
        window->findChild<QRadioButton *>(reverse ? "RadioButton2" : "RadioButton1")->click();
        window->findChild<QLineEdit *>("Edit1")->setText(text);
        QCoro::waitFor(window->Button1Click());
    }

    ScriptedDesktop desktop;
    std::shared_ptr<DnsResolver> resolver = std::make_shared<DnsResolver>();
    QPointer<TWhatIPfrm> window = new TWhatIPfrm;
};

} // namespace

TEST(WhatIPfrm, LooksUpBothWays)
{
    struct Case {
        const char *name;
        const char *text;
        bool reverse;
        const char *result;
    };
    const Case cases[] = {
        {"name to address, with a zero byte shown whole", "dns.example", false, "10.0.0.1"},
        {"a dotted address needs no look-up", "127.0.0.1", false, "127.0.0.1"},
        {"unknown name shows nothing", "nowhere.example", false, ""},
        {"address to name", "10.0.0.1", true, "host.example"},
        {"unknown address shows nothing", "10.9.9.9", true, ""},
        {"text that is no address shows nothing", "not-an-address", true, ""},
    };
    for (const Case &c : cases) {
        // A new window and desktop for each case, so that one beep means one beep for this
        // look-up.
        Fixture f;
        f.lookUp(c.text, c.reverse);
        EXPECT_EQ(f.result()->text(), c.result) << c.name;
        EXPECT_EQ(f.desktop.beeps, 1) << c.name;
        EXPECT_TRUE(f.button("Button1")->isEnabled()) << c.name;
        EXPECT_FALSE(f.button("Button2")->isEnabled()) << c.name;
        EXPECT_FALSE(f.window->isBusy()) << c.name;
    }
    // An empty label alone would not tell whether a name server was asked, since an unknown
    // address shows nothing either; the counter does.
    Fixture f;
    f.lookUp("not-an-address", true);
    EXPECT_EQ(f.resolver->reverseAsked, 0) << "no name server is asked about 255.255.255.255";
}

TEST(WhatIPfrm, DirectionSetsPromptAndButtonAndEmptiesTheInput)
{
    Fixture f;
    f.lookUp("dns.example");
    f.window->findChild<QRadioButton *>("RadioButton2")->click();
    EXPECT_EQ(f.button("Button1")->text(), "What Host ?");
    EXPECT_EQ(f.window->findChild<QLabel *>("Label2")->text(), TWhatIPfrm::addressPrompt());
    EXPECT_TRUE(f.window->findChild<QLineEdit *>("Edit1")->text().isEmpty());
    EXPECT_EQ(f.result()->text(), "10.0.0.1") << "the last result stays";
    f.window->findChild<QRadioButton *>("RadioButton1")->click();
    EXPECT_EQ(f.button("Button1")->text(), "What IP ?");
}

TEST(WhatIPfrm, CancelShowsCanceled)
{
    Fixture f;
    // Fires while lookUp waits below: the held name gives no answer, so Cancel is what ends the
    // look-up.
    QTimer::singleShot(50, f.window, [&] { f.window->Button2Click(); });
    f.lookUp("slow.example");
    EXPECT_EQ(f.result()->text(), "CANCELED");
    EXPECT_TRUE(f.button("Button1")->isEnabled());
    EXPECT_FALSE(f.button("Button2")->isEnabled());
    EXPECT_EQ(f.desktop.beeps, 1);
}

TEST(WhatIPfrm, TimeOutKeepsCancelUntilPressed)
{
    Fixture f;
    f.window->lookup().setTimeoutMs(100);
    f.lookUp("slow.example");
    EXPECT_EQ(f.result()->text(), "TIMEOUT");
    // Kept as designed: after a time-out the look-up button waits for Cancel.
    EXPECT_FALSE(f.button("Button1")->isEnabled());
    EXPECT_TRUE(f.button("Button2")->isEnabled());
    f.window->Button2Click();
    EXPECT_TRUE(f.button("Button1")->isEnabled());
    EXPECT_EQ(f.result()->text(), "TIMEOUT");
}

TEST(WhatIPfrm, WideResultWidensTheWindowAndANarrowOneBringsItBack)
{
    Fixture f;
    EXPECT_EQ(f.window->width(), TWhatIPfrm::WIDTH);
    f.lookUp("10.0.0.2", true);
    const int wide = f.window->width();
    EXPECT_GT(wide, TWhatIPfrm::WIDTH);
    // The label keeps its left margin and gets the same one on the right.
    EXPECT_EQ(wide, f.result()->width() + 2 * f.result()->x());
    f.lookUp("10.0.0.1", true);
    EXPECT_EQ(f.window->width(), TWhatIPfrm::WIDTH);
    EXPECT_EQ(f.window->height(), TWhatIPfrm::HEIGHT);
    const QString folder = qEnvironmentVariable("CORVANE_SHOT_DIR");
    if (!folder.isEmpty())
        f.window->grab().save(folder + "/dns.png");
}

TEST(WhatIPfrm, CopyResultPutsTheLabelOnTheClipboard)
{
    Fixture f;
    QApplication::clipboard()->setText("old");
    // With no result yet, the copy still replaces the old clipboard text, by an empty one.
    f.window->SpeedButton3Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "");
    f.lookUp("dns.example");
    f.window->SpeedButton3Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "10.0.0.1");
}

TEST(WhatIPfrm, ClosingDuringALookUpEndsItFirst)
{
    Fixture f;
    QTimer::singleShot(50, f.window, [&] { f.window->close(); });
    f.lookUp("slow.example");
    // The window must outlive the look-up that runs in its own method; it may go after that has
    // returned.
    ASSERT_FALSE(f.window.isNull());
    EXPECT_EQ(f.result()->text(), "CANCELED");
    // No event loop runs here any more and processEvents may leave deferred deletes queued, so
    // they are sent explicitly. The loop stops once the window is gone, or after 50 rounds so that
    // a window that stays fails the test instead of hanging it.
    for (int i = 0; i < 50 && f.window; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(f.window.isNull());
}
