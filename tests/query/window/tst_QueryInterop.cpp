#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <QPlainTextEdit>
#include <QSpinBox>

#include "EngineRecord.h"
#include "FingerdPeer.h"
#include "QueryEngine.h"
#include "QueryWindowDriver.h"
#include "ScriptedDesktop.h"
#include "finger.h"

// Each test runs its own fingerd (an acceptor handing every connection to a new in.fingerd), stopped
// with the test.
#define START_FINGERD(peer)                                                                             \
    FingerdPeer peer;                                                                                   \
    if (const QString error = peer.start(); !error.isEmpty())                                           \
    GTEST_SKIP() << "fingerd cannot run here: " << error.toStdString()

TEST(FingerInterop, FingerdAnswersTheEngine)
{
    START_FINGERD(fingerd);
    struct Case {
        const char *request;
        const char *contains; // nullptr: any reply, even an empty one
    };
    const Case cases[] = {
        {"root", "Login: root"},
        {"/W root", "Login: root"}, // RFC 1288 2.3: the verbose switch
        {"", nullptr},              // the list of users, or "No one logged on."
        {"nosuchuser", nullptr},
    };
    for (const Case &c : cases) {
        QueryEngine engine;
        EngineRecord record(engine);
        EXPECT_EQ(QCoro::waitFor(engine.run("127.0.0.1", fingerd.port(), c.request)), QueryEngine::Outcome::Done) << c.request;
        EXPECT_TRUE(record.boxes.isEmpty()) << c.request << ": " << record.boxes.join('|').toStdString();
        if (c.contains)
            EXPECT_TRUE(record.reply.contains(c.contains)) << c.request << ": " << record.reply.toStdString();
    }
}

TEST(FingerInterop, FingerWindowShowsFingerdsAnswer)
{
    START_FINGERD(fingerd);
    ScriptedDesktop desktop;
    TFingerfrm window;
    window.findChild<QSpinBox *>("SpinEdit1")->setValue(fingerd.port());
    window.SpinEdit1Exit();
    QueryWindowDriver driver(window);
    driver.host = "localhost"; // answered by /etc/hosts
    driver.text = "root";
    QCoro::waitFor(window.QuickSBClick());
    const QString pane = window.findChild<QPlainTextEdit *>("terminal")->toPlainText();
    EXPECT_TRUE(pane.startsWith("Login: root")) << pane.toStdString();
    EXPECT_FALSE(pane.contains('\r'));
    EXPECT_TRUE(desktop.messages().isEmpty()) << desktop.messages().join('|').toStdString();
}
