#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "Alert.h"
#include "TestUtil.h"
#include "ScriptedDesktop.h"
#include "SoundBackend.h"

namespace {

// Records what the alert asked for; fail() plays the late error of the last file started.
class FakeBackend : public SoundBackend {
public:
    struct Log {
        QStringList played;
        int beeps = 0;
    };
    explicit FakeBackend(Log *log) : m_log(log) {}

    void play(const QString &path, std::function<void()> onError) override
    {
        m_log->played.append(path);
        m_onError = std::move(onError);
    }
    void beep() override { ++m_log->beeps; }
    void fail() { m_onError(); }

private:
    Log *m_log;
    std::function<void()> m_onError;
};

const QByteArray WAVE_HEADER = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16);

} // namespace

TEST(AlertTest, PlaysOnlyAReadableWaveFileAndBeepsOtherwise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("good.wav"), WAVE_HEADER));
    ASSERT_TRUE(writeFile(dir.filePath("text.wav"), "this is not a sound at all"));
    ASSERT_TRUE(writeFile(dir.filePath("short.wav"), "RIFF"));
    ASSERT_TRUE(writeFile(dir.filePath("riff-avi.wav"), QByteArray("RIFF\x24\x00\x00\x00" "AVI ", 12)));
    QDir().mkdir(dir.filePath("folder.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.wav")).constData(), 0600), 0);

    struct Case {
        const char *name;
        QString file;
        bool played;
    };
    const Case CASES[] = {
        {"no sound file: the plain beep, nothing else tried", "", false},
        {"missing file", dir.filePath("missing.wav"), false},
        {"not a RIFF file", dir.filePath("text.wav"), false},
        {"header cut short", dir.filePath("short.wav"), false},
        {"RIFF but not WAVE", dir.filePath("riff-avi.wav"), false},
        {"a folder", dir.filePath("folder.wav"), false},
        {"a FIFO, which must not block the window", dir.filePath("fifo.wav"), false},
        {"a wave file", dir.filePath("good.wav"), true},
    };
    for (const Case &c : CASES) {
        FakeBackend::Log log;
        Alert alert(std::make_unique<FakeBackend>(&log));
        alert.setSoundFile(c.file);
        alert.beeps();
        EXPECT_EQ(log.played, c.played ? QStringList{c.file} : QStringList{}) << c.name;
        EXPECT_EQ(log.beeps, c.played ? 0 : 1) << c.name;
    }
}

TEST(AlertTest, ALateErrorBeepsOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("good.wav"), WAVE_HEADER));
    FakeBackend::Log log;
    auto backend = std::make_unique<FakeBackend>(&log);
    FakeBackend *fake = backend.get();
    Alert alert(std::move(backend));
    alert.setSoundFile(dir.filePath("good.wav"));
    alert.beeps();
    EXPECT_EQ(log.beeps, 0);
    fake->fail();
    EXPECT_EQ(log.beeps, 1);
}

TEST(AlertTest, TheRealBackendBeepsThroughTheDesktop)
{
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("text.wav"), "not a sound"));
    Alert alert;
    alert.beeps();
    alert.setSoundFile(dir.filePath("text.wav"));
    alert.beeps();
    EXPECT_EQ(desktop.beeps, 2);
}

TEST(AlertTest, TheRealBackendPlaysAWaveFileOrBeepsOnceWhenItCannot)
{
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    // 0.05 s of silence, 8 kHz mono 8-bit.
    QByteArray wave = "RIFF";
    const quint32 samples = 400;
    const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    wave += le32(36 + samples) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1)
        + le16(8) + "data" + le32(samples) + QByteArray(int(samples), char(0x80));
    ASSERT_TRUE(writeFile(dir.filePath("ding.wav"), wave));
    {
        Alert alert;
        alert.setSoundFile(dir.filePath("ding.wav"));
        alert.beeps(); // returns at once: no nested event loop
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_LE(desktop.beeps, 1); // a machine without audio reports the failure late: one beep
}
