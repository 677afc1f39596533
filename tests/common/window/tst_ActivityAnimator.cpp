#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>

#include "ActivityAnimator.h"
#include "ActivityBand.h"
#include "BusyState.h"
#include "TestUtil.h"

namespace {

using Dir = ActivityAnimator::Direction;

// Steps run one after the other on one animator: `ticks` ticks with the busy flag, then the check.
struct Step {
    const char *name;
    int ticks;
    bool busy;
    int selStart, selEnd;
    Dir direction;
};

const Step SWEEP[] = {
    {"first busy tick grows the band", 1, true, 0, 2, Dir::Forward},
    {"tick 12: 24 wide", 11, true, 0, 24, Dir::Forward},
    {"tick 13: the band starts to slide", 1, true, 1, 26, Dir::Forward},
    {"tick 37", 24, true, 49, 74, Dir::Forward},
    {"tick 38: both ends past 50, turns", 1, true, 51, 76, Dir::Backward},
    {"tick 39: back left", 1, true, 49, 74, Dir::Backward},
    {"tick 75", 36, true, -23, 2, Dir::Backward},
    {"tick 76: both ends at 0 or below, turns", 1, true, -25, 0, Dir::Forward},
    {"tick 77: forward again", 1, true, -23, 2, Dir::Forward},
    {"tick 114: turns at the same place", 37, true, 51, 76, Dir::Backward},
    {"idle puts the band at 0..0 and keeps the direction", 1, false, 0, 0, Dir::Backward},
    {"still idle", 5, false, 0, 0, Dir::Backward},
    {"a backward direction left over turns on the first busy tick", 1, true, -2, 0, Dir::Forward},
    {"then grows from there", 1, true, -2, 2, Dir::Forward},
};

} // namespace

TEST(ActivityAnimatorTest, SweepsAsATableOfTicks)
{
    ActivityAnimator animator;
    int tick = 0;
    for (const Step &s : SWEEP) {
        int interval = 0;
        for (int i = 0; i < s.ticks; ++i, ++tick)
            interval = animator.tick(s.busy);
        EXPECT_EQ(animator.selStart(), s.selStart) << s.name << " (after tick " << tick << ")";
        EXPECT_EQ(animator.selEnd(), s.selEnd) << s.name;
        EXPECT_EQ(animator.direction(), s.direction) << s.name;
        EXPECT_EQ(interval, s.busy ? 50 : 200) << s.name;
        EXPECT_EQ(animator.hint(), s.busy ? "I am thinking..." : "I am not thinking...") << s.name;
    }
}

TEST(ActivityAnimatorTest, HintBeforeTheFirstTick)
{
    EXPECT_EQ(ActivityAnimator().hint(), "I am thinking ..."); // with a space, until the first tick
}

TEST(ActivityBandTest, FollowsTheBusyFlagOfItsWindow)
{
    BusyState busy;
    ActivityBand band;
    band.setBusyState(&busy);
    EXPECT_EQ(band.objectName(), "ProgressBar");
    EXPECT_EQ(band.timer()->objectName(), "ProgressTimer");
    EXPECT_TRUE(band.timer()->isActive()); // from creation, for the window's whole life
    EXPECT_EQ(band.timer()->interval(), 200);
    EXPECT_EQ(band.toolTip(), "I am thinking ...");

    band.ProgressTimerTimer();
    EXPECT_EQ(band.toolTip(), "I am not thinking...");
    EXPECT_EQ(band.animator().selEnd(), 0);

    busy.setBusy(true);
    for (int i = 0; i < 12; ++i)
        band.ProgressTimerTimer();
    EXPECT_EQ(band.timer()->interval(), 50);
    EXPECT_EQ(band.toolTip(), "I am thinking...");
    EXPECT_EQ(band.animator().selEnd(), 24);

    busy.setBusy(false);
    band.ProgressTimerTimer();
    EXPECT_EQ(band.timer()->interval(), 200);
    EXPECT_EQ(band.animator().selEnd(), 0);
}

TEST(ActivityBandTest, UploadVariantSkipsTicksWhileHidden)
{
    ActivityBand band;
    band.setBusyQuery([] { return true; });
    band.setTickOnlyWhenVisible(true);
    int ticks = 0;
    QObject::connect(&band, &ActivityBand::ticked, [&ticks](bool busy) { ticks += busy ? 1 : 100; });
    band.ProgressTimerTimer();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(band.animator().selEnd(), 0);
    band.show();
    band.ProgressTimerTimer();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(band.animator().selEnd(), 2);
}

TEST(ActivityBandTest, PaintsTheBandInsideTheScale)
{
    BusyState busy;
    ActivityBand band;
    band.setBusyState(&busy);
    band.resize(150, 22);
    busy.setBusy(true);
    const QString shots = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    // Mid-sweep, then clipped at the right (51..76 shows nothing), then clipped at the left.
    const struct {
        int ticks;
        const char *file;
        bool bandShown;
    } FRAMES[] = {{20, "band-mid.png", true}, {18, "band-turned.png", false}, {26, "band-left.png", true}};
    for (const auto &f : FRAMES) {
        for (int i = 0; i < f.ticks; ++i)
            band.ProgressTimerTimer();
        const QImage image = band.grab().toImage();
        if (!shots.isEmpty())
            image.save(shots + "/" + f.file);
        bool highlighted = false;
        const QRgb highlight = band.palette().color(QPalette::Highlight).rgb();
        for (int x = 0; x < image.width() && !highlighted; ++x)
            highlighted = image.pixel(x, image.height() / 2) == highlight;
        EXPECT_EQ(highlighted, f.bandShown) << f.file << " at " << band.animator().selStart() << ".."
                                            << band.animator().selEnd();
    }
}

TEST(BusyStateTest, ScopesEndTheBusyStateOnEveryWayOut)
{
    BusyState state;
    QList<bool> changes;
    QObject::connect(&state, &BusyState::busyChanged, [&changes](bool busy) { changes.append(busy); });
    QWidget tree;
    QWidget list;
    state.addCursorWidget(&tree);
    state.addCursorWidget(&list);
    {
        BusyState::Scope outer(&state);
        EXPECT_TRUE(state.isBusy());
        EXPECT_EQ(tree.cursor().shape(), Qt::WaitCursor);
        EXPECT_EQ(list.cursor().shape(), Qt::WaitCursor);
        {
            BusyState::Scope inner(&state); // a command run from inside another
        }
        EXPECT_TRUE(state.isBusy()) << "the outer command is still running";
    }
    EXPECT_FALSE(state.isBusy());
    EXPECT_EQ(tree.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    try {
        BusyState::Scope scope(&state);
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(state.isBusy());
}

TEST(BusyStateTest, ScreenCursorIsPushedAndPoppedOnce)
{
    BusyState state;
    state.setScreenCursor(true);
    state.setBusy(true);
    state.setBusy(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    state.setBusy(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
