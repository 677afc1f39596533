/*
 * Drives the ping, traceroute and options windows through their click handlers and checks the
 * rows, labels, messages and settings that result. ScriptedDesktop plays the user: answers are
 * queued before the click that asks for them and are used up in that order. The windows' timers
 * fire only while events are processed, so a test gets a run to progress through waitUntil. The
 * "Ping" section of the settings file and the current Resolver outlast a test unless it resets
 * them. Settings have to be written, and the lab's client namespace entered, before the window is
 * opened.
 */
#include <iostream>
#include <optional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "FakeResolver.h"
#include "IcmpSocket.h"
#include "InNamespace.h"
#include "IniFile.h"
#include "NetnsLab.h"
#include "RecentHosts.h"
#include "ScriptedDesktop.h"
#include "SettingsFile.h"
#include "Pingoptions.h"
#include "ping.h"
#include "traceroute.h"

namespace {

// Returns a shown window that the caller owns and has to delete or close. The timer is found by
// its object name, so a window without a child called "Timer" would crash here.
template <class Window>
Window *openWindow()
{
    auto *window = new Window;
    window->template findChild<QTimer *>("Timer")->setInterval(20); // the 1000 ms tick, shortened for the test
    window->show();
    return window;
}

// Processes events in slices of at most 20 ms until `done` holds or `ms` has passed. The condition
// is evaluated once more at the end, so one that comes true during the last slice still counts. A
// condition that is never true turns the call into a plain delay that keeps timers running.
bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QString labelText(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(name)->text();
}

// Built at the first call, so a run that never reaches a lab test makes no namespaces. Callers ask
// for it before they enter the client namespace themselves.
const NetnsLab &sharedLab()
{
    static NetnsLab instance; // one set of namespaces per test process, removed at exit
    return instance;
}

} // namespace

TEST(TPingfrm, QuickPingOfLoopbackWithDoOnlyRule)
{
    if (!IcmpSocket::available())
        GTEST_SKIP() << IcmpSocket::unavailableMessage().toStdString();
    // The object is still alive when the window reads the same file, so the test relies on each
    // write reaching the file at once. The two values stay there for the tests that follow.
    IniFile ini(SettingsFile::path());
    ini.writeInteger("Ping", "DoOnly", 1);
    ini.writeInteger("Ping", "Only", 3);
    ScriptedDesktop desktop;
    desktop.inputs.push_back(QStringLiteral("127.0.0.1"));
    auto *ping = openWindow<TPingfrm>();
    EXPECT_EQ(ping->statusText(), QStringLiteral("Not Pinging"));
    ping->QuickSBClick();
    EXPECT_TRUE(ping->isBusy());
    EXPECT_EQ(ping->statusText(), QStringLiteral("Pinging"));
    EXPECT_FALSE(ping->findChild<QToolButton *>("QuickSB")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !ping->isBusy(); })) << "the do-only rule ends the run";
    EXPECT_EQ(ping->statusText(), QStringLiteral("Not Pinging"));
    const QList<IcmpRow> rows = ping->rows();
    // "Only" is 3, so the run ends by itself with exactly three rows; a later reply may add
    // neither a row nor a count.
    ASSERT_EQ(rows.size(), 3);
    for (const IcmpRow &row : rows) {
        EXPECT_EQ(row.status, QStringLiteral("Echo"));
        EXPECT_EQ(row.host, QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(row.time.endsWith(" ms"));
    }
    EXPECT_EQ(labelText(ping, "Label3"), QStringLiteral("Total Packets: 3")) << "the fourth reply was dropped";
    EXPECT_EQ(labelText(ping, "Label4"), QStringLiteral("Lost Packets: 0"));
    EXPECT_EQ(RecentHosts(RecentHosts::Tool::Ping).hosts().value(0), QStringLiteral("127.0.0.1"));
    // The host prompt is recorded as a box too, and being the first one shown it comes before any
    // message.
    EXPECT_EQ(desktop.boxes.first().title, QStringLiteral("Quick Ping"));
    EXPECT_EQ(desktop.boxes.first().text, QStringLiteral("&Please enter the Host address to Ping:"));

    // Copy two selected rows: CR alone between them, no status.
    ping->findChild<QTableWidget *>("list")->selectRow(0);
    // Adds the second row, columns 0 to 4, to the selection already made instead of starting a new
    // one.
    ping->findChild<QTableWidget *>("list")->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 4), true);
    ping->CopySBClick();
    const QStringList lines = QApplication::clipboard()->text().split('\r');
    // Two parts mean exactly one CR in the text, so none trails the last row. The check for '\n'
    // below rules out CR LF, which this split alone would let through.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Number: 1  TTL: ")) << lines[0].toStdString();
    EXPECT_FALSE(QApplication::clipboard()->text().contains('\n'));

    QImage page(1200, 1000, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the page needs a background before the report is
    // painted on it.
    page.fill(Qt::white);
    QPainter painter(&page);
    ping->paintReport(painter);
    // Painting has to be finished before the image is saved. No check reads the two saved
    // pictures; they can only be judged by eye.
    painter.end();
    ping->grab().save("/tmp/icmp-ping.png");
    page.save("/tmp/icmp-ping-report.png");
    delete ping;
}

// A failed look-up gives a message but no row, and the timer goes on probing until the user quits.
TEST(TPingfrm, UnknownHostIsReportedAndTheRunGoesOn)
{
    if (!IcmpSocket::available())
        GTEST_SKIP() << IcmpSocket::unavailableMessage().toStdString();
    Resolver::setCurrent(std::make_shared<FakeResolver>());
    ScriptedDesktop desktop;
    desktop.inputs.push_back(QStringLiteral("bad host name.invalid"));
    auto *ping = openWindow<TPingfrm>();
    ping->QuickSBClick();
    // The result is not looked at here, because the assertion on the messages after the run is
    // stopped covers it.
    waitUntil([&] { return !desktop.messages().isEmpty(); }, 3000);
    // At 20 ms a tick this leaves room for about ten more, enough to show that repeated failures
    // do not end the run either.
    waitUntil([] { return false; }, 200); // more failing ticks meanwhile
    EXPECT_TRUE(ping->isBusy()) << "a failing probe does not stop the run";
    ping->QuitSBClick();
    ASSERT_FALSE(desktop.messages().isEmpty());
    EXPECT_TRUE(desktop.messages().first().contains("bad host name.invalid"));
    EXPECT_TRUE(ping->rows().isEmpty());
    EXPECT_FALSE(ping->isBusy());
    delete ping;
    Resolver::setCurrent(nullptr);
}

// The TTL goes 255, 0, 0, 255: the prompt accepts "0", refuses "abc" without changing the field,
// and only the exit handler puts the default back. The exit handlers are called directly, so no
// keyboard focus is needed. The defaults expected at the start hold only while the settings file
// has no TTL or Timeout of its own.
TEST(TPingfrm, TtlPromptAndSpinEditChecks)
{
    ScriptedDesktop desktop;
    desktop.inputs.push_back(QStringLiteral("0"));
    desktop.inputs.push_back(QStringLiteral("abc"));
    auto *ping = openWindow<TPingfrm>();
    auto *ttl = ping->findChild<QSpinBox *>("SpinEdit1");
    auto *timeout = ping->findChild<QSpinBox *>("SpinEdit2");
    EXPECT_EQ(ttl->value(), 255);
    EXPECT_EQ(timeout->value(), 5000);
    ping->TTL1Click();
    EXPECT_EQ(ttl->value(), 0) << "set through the prompt, 0 stays";
    ping->TTL1Click();
    EXPECT_EQ(ttl->value(), 0);
    EXPECT_TRUE(desktop.messages().last().contains("'abc' is not a valid integer value."));
    ping->SpinEdit1Exit();
    EXPECT_EQ(ttl->value(), 255) << "a value below 1 becomes 255 when the field is left";
    timeout->setValue(0);
    ping->SpinEdit2Exit();
    EXPECT_EQ(timeout->value(), 5000);
    delete ping;
}

TEST(TTraceroutefrm, TraceThroughRouter)
{
    const NetnsLab &lab = sharedLab();
    if (!lab.usable())
        GTEST_SKIP() << "network namespace test skipped: " << lab.whyNot().toStdString();
    struct Case {
        const char *name;
        const char *host;
        int maxHops;
        QStringList statuses;
        QStringList hosts;
    };
    // The router is hop 1 and the target hop 2. An intermediate hop reads "Tracing...", but the
    // same router answer reads "TTL Exceeded" when it comes at the last hop allowed, as with a
    // maximum of 1. A silent hop ends the trace although 30 are allowed. The unreachable case has
    // one row because the very first probe already gets that answer.
    const Case cases[] = {
        {"target two hops away", "10.77.2.2", 30, {"Tracing...", "Echo"}, {"10.77.1.1", "10.77.2.2"}},
        {"maximum of one hop", "10.77.2.2", 1, {"TTL Exceeded"}, {"10.77.1.1"}},
        {"a hop that does not answer", "10.77.2.99", 30, {"Tracing...", "TimeOut"}, {"10.77.1.1", "0.0.0.0"}},
        {"unreachable", "10.77.3.1", 30, {"Unreachable"}, {"10.77.1.1"}},
    };
    for (const Case &c : cases) {
        // Declared inside the loop and ahead of the window, so the window's sockets are opened in
        // the client namespace and the thread returns home after each case, also when an assertion
        // leaves the test early.
        InNamespace inClient(lab.clientName());
        ASSERT_TRUE(inClient.ok());
        ScriptedDesktop desktop;
        desktop.inputs.push_back(QString::fromLatin1(c.host));
        auto *trace = openWindow<TTraceroutefrm>();
        trace->findChild<QSpinBox *>("SpinEdit1")->setValue(c.maxHops);
        // Keeps the case with the silent hop short: its one lost probe costs 300 ms.
        trace->findChild<QSpinBox *>("SpinEdit2")->setValue(300);
        trace->QuickSBClick();
        EXPECT_EQ(trace->statusText(), QStringLiteral("Tracing")) << c.name;
        ASSERT_TRUE(waitUntil([&] { return !trace->isBusy(); })) << c.name;
        QStringList statuses, hosts;
        for (const IcmpRow &row : trace->rows()) {
            statuses << row.status;
            hosts << row.host;
        }
        EXPECT_EQ(statuses, c.statuses) << c.name;
        EXPECT_EQ(hosts, c.hosts) << c.name;
        EXPECT_EQ(trace->statusText(), QString()) << c.name;
        // A finished trace is rewound, so the next one would start at the first hop again.
        EXPECT_EQ(trace->trace().nextTtl(), 1) << c.name;
        // Three of the cases allow 30 hops and write to the same path, so the picture left behind
        // is that of the unreachable case.
        if (c.maxHops == 30)
            trace->grab().save("/tmp/icmp-trace.png");
        delete trace;
    }
}

// Lost packets count towards the "Only" limit as replies do: two time-outs of 200 ms end the run,
// and both appear as rows.
TEST(TPingfrm, LostPacketsThroughRouter)
{
    const NetnsLab &lab = sharedLab();
    if (!lab.usable())
        GTEST_SKIP() << "network namespace test skipped: " << lab.whyNot().toStdString();
    IniFile ini(SettingsFile::path());
    ini.writeInteger("Ping", "DoOnly", 1);
    ini.writeInteger("Ping", "Only", 2);
    ini.writeInteger("Ping", "DoLast", 0);
    ini.writeInteger("Ping", "Timeout", 200);
    InNamespace inClient(lab.clientName());
    ASSERT_TRUE(inClient.ok());
    ScriptedDesktop desktop;
    desktop.inputs.push_back(QStringLiteral("10.77.2.99"));
    auto *ping = openWindow<TPingfrm>();
    ping->QuickSBClick();
    ASSERT_TRUE(waitUntil([&] { return !ping->isBusy(); }));
    ASSERT_EQ(ping->rows().size(), 2);
    EXPECT_EQ(ping->rows()[0].cells(), QStringList({"1", "0", "0", "0.0.0.0", "TimeOut"}));
    EXPECT_EQ(labelText(ping, "Label4"), QStringLiteral("Lost Packets: 2"));
    // With no reply at all there is nothing to average, and the label has to show 0.
    EXPECT_EQ(labelText(ping, "Label2"), QStringLiteral("Average Time : 0 ms"));
    delete ping;
}

// A close during a probe's wait (its name look-up, or its reply from a host that never answers) ends
// the wait and destroys the window once the probe has returned, long before the wait's own end.
TEST(IcmpWindow, ClosingWhileAProbeWaits)
{
    struct Case {
        const char *name;
        bool traceroute;
        const char *host;
        bool inLab; // the host is in the lab's namespaces
    };
    const Case cases[] = {
        {"Ping: the look-up", false, "slow.example", false},
        {"Traceroute: the look-up", true, "slow.example", false},
        {"Ping: the reply", false, "10.77.2.99", true},
        {"Traceroute: a reply", true, "10.77.2.99", true},
    };
    // Settings left by other tests, such as a short Timeout or a packet limit, could end a run
    // before it is closed.
    IniFile(SettingsFile::path()).eraseSection("Ping");
    for (const Case &c : cases) {
        if (c.inLab && !sharedLab().usable()) {
            std::cout << "skipped " << c.name << ": " << sharedLab().whyNot().toStdString() << std::endl;
            continue;
        }
        auto resolver = std::make_shared<FakeResolver>();
        // A look-up of this name stays pending until release() is called, which holds the probe in
        // its look-up for as long as the test needs.
        resolver->held = "slow.example";
        Resolver::setCurrent(resolver);
        // Only the lab cases change namespace; the optional leaves the thread where it is for the
        // others.
        std::optional<InNamespace> inClient;
        if (c.inLab)
            inClient.emplace(sharedLab().clientName());
        ScriptedDesktop desktop;
        desktop.inputs.push_back(QString::fromLatin1(c.host));
        // The QPointer turns null when the window is destroyed, which is how the test sees the end
        // of a window it does not delete itself. The cast gives both branches a common pointer
        // type.
        QPointer<IcmpWindow> window = c.traceroute ? static_cast<IcmpWindow *>(openWindow<TTraceroutefrm>())
                                                   : openWindow<TPingfrm>();
        // Far longer than the 5000 ms waitUntil allows, so a window that merely sat out its
        // time-out would fail the test.
        window->findChild<QSpinBox *>("SpinEdit2")->setValue(60000);
        window->QuickSBClick();
        // The close has to arrive while the probe is really waiting; closing earlier would test an
        // idle window.
        ASSERT_TRUE(waitUntil([&] { return window->isWaiting(); })) << c.name;
        window->close();
        EXPECT_FALSE(window.isNull()) << c.name << ": not destroyed inside its own wait";
        EXPECT_TRUE(waitUntil([&] { return window.isNull(); })) << c.name << ": the close ends the wait";
        // A probe cut short by the close is not a failure to tell the user about.
        EXPECT_TRUE(desktop.messages().isEmpty()) << c.name << ": " << desktop.messages().join('|').toStdString();
        // Released only after the window has been checked, so the look-up's completion cannot be
        // what ended the wait.
        resolver->release();
        Resolver::setCurrent(nullptr);
    }
}

// Each dialog lives in its own block and is gone before the file is read again, so the checks see
// what was stored and not what a field still holds.
TEST(TOptionsPingfrm, OkWritesAndCancelLeavesTheFile)
{
    IniFile(SettingsFile::path()).eraseSection("Ping"); // the program folder is shared by this file's tests
    ScriptedDesktop desktop;
    {
        TOptionsPingfrm dialog;
        dialog.show();
        EXPECT_EQ(dialog.findChild<QSpinBox *>("SpinEdit1")->value(), 255) << "defaults before the first write";
        EXPECT_EQ(dialog.findChild<QSpinBox *>("SpinEdit3")->value(), 5);
        dialog.findChild<QSpinBox *>("SpinEdit1")->setValue(32);
        dialog.findChild<QCheckBox *>("cb2")->setChecked(true);
        dialog.findChild<QSpinBox *>("SpinEdit4")->setValue(7);
        dialog.Button1Click();
    }
    const IniFile ini(SettingsFile::path());
    EXPECT_EQ(ini.readInteger("Ping", "TTL", 0), 32);
    // OK stores the untouched fields as well, so the defaults for Timeout and DoOnly are in the
    // file from now on.
    EXPECT_EQ(ini.readInteger("Ping", "Timeout", 0), 5000);
    EXPECT_EQ(ini.readInteger("Ping", "DoLast", 0), 1);
    EXPECT_EQ(ini.readInteger("Ping", "Last", 0), 7);
    // The fallback of -1 tells a stored 0 from a missing key; a fallback of 0 would pass in both
    // cases.
    EXPECT_EQ(ini.readInteger("Ping", "DoOnly", -1), 0);
    {
        TOptionsPingfrm dialog;
        dialog.show();
        EXPECT_EQ(dialog.findChild<QSpinBox *>("SpinEdit1")->value(), 32);
        dialog.findChild<QSpinBox *>("SpinEdit1")->setValue(99);
        // Cancel: the 99 typed above must not reach the file, which keeps the 32 of the first
        // dialog.
        dialog.Button2Click();
    }
    EXPECT_EQ(IniFile(SettingsFile::path()).readInteger("Ping", "TTL", 0), 32);
    // The windows read the section when they open.
    auto *trace = new TTraceroutefrm;
    // Both windows share the "TTL" key: Ping uses it as the time-to-live, Traceroute as the number
    // of hops.
    EXPECT_EQ(trace->findChild<QSpinBox *>("SpinEdit1")->value(), 32) << "Traceroute's maximum hop count";
    delete trace;
}

// The window can go away (the main window closing) while its options dialog is up.
TEST(TPingfrm, DestroyedWhileItsOptionsDialogIsUp)
{
    ScriptedDesktop desktop;
    QPointer<TPingfrm> window = openWindow<TPingfrm>();
    // Queued before the click, because Options1Click does not return while the dialog is up. The
    // timer fires in the dialog's own event loop and deletes the window there, so on the way out
    // Options1Click may no longer touch its members.
    QTimer::singleShot(0, [window] {
        EXPECT_NE(QApplication::activeModalWidget(), nullptr) << "the options dialog is up";
        delete window.data();
    });
    window->Options1Click();
    EXPECT_TRUE(window.isNull());
}

// Linux sends no datagram with a time-to-live of 0: the user is told so in the window's terms.
TEST(TPingfrm, TtlOfZeroIsExplainedAndStartsNothing)
{
    ScriptedDesktop desktop;
    desktop.inputs.push_back(QStringLiteral("0"));
    desktop.inputs.push_back(QStringLiteral("127.0.0.1"));
    auto *ping = openWindow<TPingfrm>();
    // The prompt leaves the 0 in the field, since the correction made on leaving the field does
    // not run here; the click below therefore starts with it.
    ping->TTL1Click();
    ping->QuickSBClick();
    EXPECT_FALSE(ping->isBusy());
    EXPECT_EQ(ping->statusText(), QStringLiteral("Not Pinging"));
    ASSERT_EQ(desktop.messages().size(), 1);
    const QString text = desktop.messages().first();
    // The message has to name the value and the allowed range; the system's bare "Invalid
    // argument" would tell the user neither.
    EXPECT_TRUE(text.contains("time-to-live of 0 cannot be sent")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 to 255")) << text.toStdString();
    EXPECT_FALSE(text.contains("Invalid argument")) << text.toStdString();
    delete ping;
}

// Kept as designed: a maximum of 0 hops sends no probe, and the trace stays busy until stopped.
TEST(TTraceroutefrm, MaximumOfZeroHopsSendsNothingUntilStopped)
{
    if (!IcmpSocket::available())
        GTEST_SKIP() << IcmpSocket::unavailableMessage().toStdString();
    ScriptedDesktop desktop;
    desktop.inputs.push_back(QStringLiteral("0"));
    desktop.inputs.push_back(QStringLiteral("127.0.0.1"));
    auto *trace = openWindow<TTraceroutefrm>();
    int ticks = 0;
    // Waiting for five counted ticks, not for a fixed time, proves that the timer really ran while
    // no row or message appeared.
    QObject::connect(trace->findChild<QTimer *>("Timer"), &QTimer::timeout, [&] { ++ticks; });
    trace->TTL1Click();
    trace->QuickSBClick();
    EXPECT_TRUE(trace->isBusy());
    EXPECT_EQ(trace->statusText(), QStringLiteral("Tracing"));
    ASSERT_TRUE(waitUntil([&] { return ticks >= 5; }));
    EXPECT_TRUE(trace->isBusy());
    EXPECT_TRUE(trace->rows().isEmpty());
    EXPECT_TRUE(desktop.messages().isEmpty()) << desktop.messages().join('|').toStdString();
    trace->QuitSBClick();
    EXPECT_FALSE(trace->isBusy());
    delete trace;
}

// A time-out of 0 would call every answer lost: the options dialog takes none below 1 ms, and a
// settings file holding 0 gives the default.
TEST(TPingfrm, TimeOutOfZeroIsNeverUsed)
{
    if (!IcmpSocket::available())
        GTEST_SKIP() << IcmpSocket::unavailableMessage().toStdString();
    IniFile ini(SettingsFile::path());
    ini.eraseSection("Ping");
    // A stored 0 is a present value, not a missing key, so a fallback used only for missing keys
    // would let it through.
    ini.writeInteger("Ping", "Timeout", 0);
    ini.writeInteger("Ping", "DoOnly", 1);
    ini.writeInteger("Ping", "Only", 2);
    ScriptedDesktop desktop;
    {
        TOptionsPingfrm dialog;
        dialog.show();
        auto *timeout = dialog.findChild<QSpinBox *>("SpinEdit2");
        EXPECT_EQ(timeout->value(), 5000);
        timeout->setValue(0);
        // QSpinBox clamps setValue to its range, so the 0 set above ends up at the field's
        // minimum.
        EXPECT_GE(timeout->value(), 1);
    }
    desktop.inputs.push_back(QStringLiteral("127.0.0.1"));
    auto *ping = openWindow<TPingfrm>();
    EXPECT_EQ(ping->findChild<QSpinBox *>("SpinEdit2")->value(), 5000);
    // SpinEdit2Exit has not run, so starting the ping has to replace the 0 by itself. Were it used
    // as it stands, both rows would read as lost and not "Echo".
    ping->findChild<QSpinBox *>("SpinEdit2")->setValue(0); // typed, the field not left yet
    ping->QuickSBClick();
    ASSERT_TRUE(waitUntil([&] { return !ping->isBusy(); }));
    ASSERT_EQ(ping->rows().size(), 2);
    for (const IcmpRow &row : ping->rows())
        EXPECT_EQ(row.status, QStringLiteral("Echo"));
    EXPECT_EQ(ping->findChild<QSpinBox *>("SpinEdit2")->value(), 5000) << "the field shows the time-out used";
    // Takes the limit of two packets and the stored 0 out again, so that windows opened by later
    // tests start from the defaults.
    ini.eraseSection("Ping");
    delete ping;
}

TEST(IcmpWindow, ColumnCaptionsAreShownWhole)
{
    ScriptedDesktop desktop;
    // Both windows are opened before the loop starts; each is deleted at the end of its own turn.
    for (IcmpWindow *window : std::initializer_list<IcmpWindow *>{openWindow<TPingfrm>(), openWindow<TTraceroutefrm>()}) {
        QHeaderView *header = window->findChild<QTableWidget *>("list")->horizontalHeader();
        // The size hint is the width the header needs for its caption, so a narrower section would
        // cut the text off.
        for (int c = 0; c < header->count(); ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << window->windowTitle().toStdString() << ": "
                << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        delete window;
    }
}
