#include "saver/frmsaver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/qt_window_system.h"
#include "support/fake_window_system.h"
#include "support/temp_windir.h"

namespace {

using saver::frmSaver;

// What `window` shows on the screen, once the events that make it paint have been handled.
QImage Painted(QWindow* window) {
    // Showing or changing a window only queues its painting, so without this the grab could catch
    // an old or empty picture.
    QCoreApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage();
}

// A saver window on the offscreen platform whose way out is recorded instead of taken.
class SaverWindowTest : public ::testing::Test {
  protected:
    SaverWindowTest() {
        saver = std::make_unique<frmSaver>(plan, random, desktop);
        saver->Timer1.stop();
        saver->Timer2.stop();
        saver->ShowAboutBox = [this] { events.push_back("about, count " + Count()); };
        saver->ShowUnlockPrompt = [this] { events.push_back("prompt"); };
        saver->EndProgram = [this](int status) {
            events.push_back("end " + std::to_string(status) + ", count " + Count());
        };
        saver->holder.takeInput = [this] {
            ++grabs;
            return grabWorks;
        };
    }
    std::string Count() const { return std::to_string(desktop.Cursor().Count()); }

    TempWinDir dir;
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    saver::RunPlan plan;
    // A fixed seed makes the race the same in each run.
    race::Mt64Random random{7};
    // The window keeps using the settings, the random source and the desktop, so it is declared
    // after them and destroyed before them.
    std::unique_ptr<frmSaver> saver;
    std::vector<std::string> events;
    bool grabWorks = true;
    int grabs = 0;
};

TEST_F(SaverWindowTest, QuitShowsAboutWithTheCursorHiddenThenRestoresItThenEnds) {
    saver->PrepareSaverMode();
    ASSERT_EQ(desktop.Cursor().Count(), -1);
    saver->QuitSaver();
    // The about box still finds the cursor hidden, and the count is back at 0 before the program
    // ends. Ending first would leave the desktop without a cursor.
    EXPECT_EQ(events, (std::vector<std::string>{"about, count -1", "end 0, count 0"}));
    saver->QuitSaver();  // a second request while ending changes nothing
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SaverWindowTest, TheCoverShowsBeforeTheCraftPicturesAndTheIconAreRead) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "protected" : "unprotected");
        plan.locked = locked;
        saver = std::make_unique<frmSaver>(plan, random, desktop);
        saver->holder.takeInput = [] { return true; };
        saver->PrepareSaverMode();
        EXPECT_FALSE(saver->pictures.Made());
        EXPECT_TRUE(saver->surface->icon().isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(saver->surface.get()));
        EXPECT_TRUE(saver->pictures.Made()) << "made once the cover is on the screen";
        EXPECT_FALSE(saver->pictures.For(race::kYacht0, 0)->image.isNull());
        EXPECT_FALSE(saver->surface->icon().isNull());
    }
}

TEST_F(SaverWindowTest, ProtectedQuitOnlyShowsThePrompt) {
    plan.locked = true;
    saver->PrepareSaverMode();
    events.clear();
    saver->Form_KeyDown();
    saver->Form_MouseDown();
    EXPECT_EQ(events, (std::vector<std::string>{"prompt", "prompt"}));
    EXPECT_EQ(desktop.Cursor().Count(), -1);
}

TEST_F(SaverWindowTest, ProtectedRunStartsOnlyOnceInputIsLocked) {
    plan.locked = true;
    saver->Timer1.start();
    grabWorks = false;
    saver->PrepareSaverMode();
    EXPECT_FALSE(saver->Timer1.isActive());
    saver->holder.LockInput();
    EXPECT_FALSE(saver->Timer1.isActive());
    grabWorks = true;
    saver->holder.LockInput();
    EXPECT_TRUE(saver->Timer1.isActive());
    EXPECT_TRUE(saver->Timer2.isActive());
    EXPECT_EQ(std::count(events.begin(), events.end(), "end 1, count 0"), 0);
}

TEST_F(SaverWindowTest, ProtectedRunThatCannotLockInputEndsWithAnError) {
    plan.locked = true;
    grabWorks = false;
    saver->PrepareSaverMode();
    for (int k = 0; k < 20 && events.empty(); ++k) saver->holder.LockInput();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "end 1, count 0");
    EXPECT_FALSE(saver->Timer1.isActive());
}

TEST_F(SaverWindowTest, AScreenThatCannotBeCoveredEndsTheRunToStartAgainOnX11) {
    saver->PrepareSaverMode();
    EXPECT_FALSE(saver->Ended().startAgainOnX11);
    saver->holder.onUncoverable();
    EXPECT_EQ(events, (std::vector<std::string>{"end 1, count 0"}));
    EXPECT_TRUE(saver->Ended().startAgainOnX11);
}

TEST_F(SaverWindowTest, CloseRequestsFromOutsideAreRefusedWhileProtected) {
    plan.locked = true;
    saver->PrepareSaverMode();
    events.clear();
    EXPECT_FALSE(saver->surface->close());
    EXPECT_TRUE(events.empty());
    plan.locked = false;
    EXPECT_TRUE(saver->CloseFromOutside());
    EXPECT_EQ(events, (std::vector<std::string>{"end 0, count 0"}));
}

TEST_F(SaverWindowTest, KeysAndClicksEndTheRunBeforeTheFirstTickButMovesDoNot) {
    saver->PrepareSaverMode();
    QCursor::setPos(10, 10);
    // Until a race tick has saved a position there is nothing to compare with, so a move that
    // merely comes from the start of the saver does not end it.
    saver->Form_MouseMove();
    EXPECT_TRUE(events.empty());
    saver->Form_KeyDown();
    EXPECT_EQ(events.front(), "about, count -1");
}

TEST_F(SaverWindowTest, MouseWatchComparesWithThePositionOfTheLatestRaceTick) {
    saver->PrepareSaverMode();
    QCursor::setPos(100, 100);
    saver->Timer1_Timer();
    // The tick both saves the cursor's position and arms the watch.
    EXPECT_NE(saver->MouseWatch, 0);
    EXPECT_EQ(saver->SavedCursorPos.x, 100);
    saver->Form_MouseMove();  // the saved position: nothing
    EXPECT_TRUE(events.empty());
    QCursor::setPos(101, 100);
    // The tick overwrites the saved position before the move is handled, so a move that falls
    // between two ticks can go unnoticed.
    saver->Timer1_Timer();  // the next tick saves the new position
    saver->Form_MouseMove();
    EXPECT_TRUE(events.empty());
    QCursor::setPos(101, 99);  // one pixel away
    // Now the move is handled before the next tick, and a difference of one pixel in one
    // coordinate is enough to quit.
    saver->Form_MouseMove();
    EXPECT_EQ(events.front(), "about, count -1");
}

TEST_F(SaverWindowTest, MouseWatchTakesThePositionFromMoveEvents) {
    saver->PrepareSaverMode();
    QWindow* window = saver->surface.get();
    // Mouse events reach the window only once it is exposed; without the wait the moves below
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseMove(window, QPoint(40, 30));  // the watch is not armed yet: nothing
    saver->Timer1_Timer();
    ASSERT_NE(saver->MouseWatch, 0);
    // The event carries a position within the window while the watch keeps one on the screen, so
    // the expected point has to be mapped.
    const QPoint saved = window->mapToGlobal(QPoint(40, 30));
    EXPECT_EQ(QPoint(saver->SavedCursorPos.x, saver->SavedCursorPos.y), saved);
    EXPECT_TRUE(events.empty());
    // One pixel from the saved point, this time seen through a real move event and not a direct
    // call of the handler.
    QTest::mouseMove(window, QPoint(41, 30));
    EXPECT_EQ(events.front(), "about, count -1");
}

TEST_F(SaverWindowTest, PicturesAndTheShoutBoxSwallowMouseInput) {
    saver->PrepareSaverMode();
    QCursor::setPos(5, 5);
    // The race tick moves the yachts and arms the mouse watch, and the small-craft tick must run
    // as well before the other two pictures have a place. With the watch armed, a move that got
    // through to the window would end the run.
    saver->Timer1_Timer();
    saver->Timer3_Timer();
    ASSERT_TRUE(saver->Image2[0]->isVisible());
    QTest::mouseClick(saver->Image2[0], Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(saver->Image2[2], QPoint(2, 2));
    QTest::mouseClick(saver->Picture1, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(events.empty());
    // The same kind of click on the bare window does quit, with the about box and the end as its
    // two events, so the silence before was not a dead handler.
    QTest::mouseClick(saver->surface.get(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(events.size(), 2u);
}

// Another program can give the keyboard focus to a craft window or the shout box: their keys are
// the saver window's.
TEST_F(SaverWindowTest, KeysOnTheCraftAndTheShoutBoxAreTheSaverWindows) {
    saver->PrepareSaverMode();
    std::vector<int> offered;
    saver->ForwardKey = [&offered](QKeyEvent* event) {
        offered.push_back(event->type());
        return false;
    };
    QTest::keyClick(saver->Image2[0], Qt::Key_A);
    EXPECT_EQ(offered, (std::vector<int>{QEvent::KeyPress, QEvent::KeyRelease}));
    ASSERT_FALSE(events.empty()) << "the key ends the run, as on the saver window";
    EXPECT_EQ(events.front(), "about, count -1");
    QTest::keyClick(saver->Picture1, Qt::Key_B);
    EXPECT_EQ(offered.size(), 4u);
}

// Each tick moves the yachts with requests sent without waiting: they go to the server together,
// in one write, at the end of the tick.
TEST(RaceTicks, SendTheirRequestsInOneBatch) {
    TempWinDir dir;
    test_support::FakeWindowSystem windows;
    platform::Desktop desktop{windows};
    const saver::RunPlan plan;
    race::Mt64Random random{7};
    frmSaver saver(plan, random, desktop);
    saver.Timer1.stop();
    saver.Timer2.stop();
    saver.PrepareSaverMode();
    windows.Name(saver.Image2[race::kYacht0], "yacht0");
    windows.Name(saver.Image2[race::kYacht1], "yacht1");
    saver.RaceTicks();  // the craft windows are made
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        windows.Clear();
        saver.RaceTicks();
        const std::vector<std::string>& sent = windows.Requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "SendBatch"), 1);
        EXPECT_EQ(sent.back(), "SendBatch");
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& r) {
            return r.starts_with("MoveWindow yacht0 ");
        }));
    }
}

TEST_F(SaverWindowTest, TicksShowTheCraftAndTheShout) {
    saver->PrepareSaverMode();
    saver->Timer1_Timer();
    saver->Timer3_Timer();
    for (int i = 0; i < 4; ++i) {
        const race::CraftView v = saver->race.Craft(i);
        EXPECT_TRUE(saver->Image2[i]->isVisible()) << i;
        EXPECT_EQ(saver->Image2[i]->size(), QSize(32, 32)) << i;
        if (v.x > -32000 && v.y < 32000) {
            EXPECT_EQ(saver->Image2[i]->position(), QPoint(v.x, v.y)) << i;
        }
    }
    EXPECT_EQ(saver->race.Box().text, "Start !");
    EXPECT_EQ(saver->Picture1->Place().width(), saver->race.Box().width);
    plan.message = "Hello";
    saver->Timer2_Timer();
    EXPECT_EQ(saver->race.Box().text, "Hello");
}

TEST_F(SaverWindowTest, TheUsersMessageIsShoutedAsPlainText) {
    // Drawn as rich text, the message would show as the one word "bold" in a heavier face: about
    // a third of the plain text's width.
    const QString message = QStringLiteral("<b>bold</b>");
    plan.message = message.toStdString();
    saver->PrepareSaverMode();
    saver->Timer2_Timer();
    ASSERT_EQ(saver->race.Box().text, *plan.message);
    const QImage shot = Painted(saver->Picture1);
    ASSERT_FALSE(shot.isNull());

    const QColor colour = saver::PaletteColour(saver->race.Box().colour);
    const QFontMetrics metrics(QGuiApplication::font());
    QRect ink;
    bool fullColour = false;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            if (p == Qt::black) continue;
            ink |= QRect(x, y, 1, 1);
            // Antialiased text on black is a darker shade of its own colour, never another one.
            constexpr int kSlack = 8;
            ASSERT_LE(p.red(), colour.red() + kSlack) << x << "," << y;
            ASSERT_LE(p.green(), colour.green() + kSlack) << x << "," << y;
            ASSERT_LE(p.blue(), colour.blue() + kSlack) << x << "," << y;
            constexpr int kNear = 40;
            fullColour |= std::abs(p.red() - colour.red()) <= kNear &&
                          std::abs(p.green() - colour.green()) <= kNear &&
                          std::abs(p.blue() - colour.blue()) <= kNear;
        }
    }
    ASSERT_FALSE(ink.isEmpty()) << "nothing was drawn";
    EXPECT_TRUE(fullColour) << "no pixel in the shout colour " << colour.name().toStdString();

    // The ink spans the plain text's advance, less the side bearings of '<' and '>'.
    const int advance = metrics.horizontalAdvance(message);
    const int tolerance = 2 + metrics.height() / 2;
    EXPECT_NEAR(ink.left(), 0, tolerance);
    EXPECT_NEAR(ink.width(), advance, tolerance)
        << "the word alone would be " << metrics.horizontalAdvance(QStringLiteral("bold"));
    // One line at the top; the rest of the box is black.
    EXPECT_LT(ink.bottom(), metrics.height());
}

TEST(SaverWindowSize, CraftSideFollowsScale) {
    TempWinDir dir;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double scale;
        int side;  ///< 0: no craft is shown at all
    };
    const Case cases[] = {
        {1, 32},                                        // the designed size
        {0.5, 16},                                      // half
        {2, 64},                                        // double
        {1.01, 32},                                     // 32.32 rounds down
        {1.02, 33},                                     // 32.64 rounds up
        {0.515625, 16},                                 // 16.5: halves go to the even side
        {0.546875, 18},                                 // 17.5 likewise
        {0.02, 1},                                      // 0.64: the smallest picture
        {0.01, 0},                                      // 0.32: too small to show
        {0, 0},                                         // no size at all
        {-1, 0},                                        // no negative sizes
        {1e9, 2048},                                    // held at the largest picture
        {kInf, 0},                                      // nonsense from a hand-edited file
        {-kInf, 0},                                     // likewise
        {std::numeric_limits<double>::quiet_NaN(), 0},  // likewise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Scale " + std::to_string(c.scale));
        saver::RunPlan plan;
        plan.scale = c.scale;
        race::Mt64Random random{1};
        platform::QtWindowSystem windows;
        platform::Desktop desktop{windows};
        frmSaver saver(plan, random, desktop);
        saver.Timer1.stop();
        saver.Timer2.stop();
        saver.PrepareSaverMode();
        saver.Timer1_Timer();
        saver.Timer3_Timer();
        EXPECT_EQ(saver.pictures.Side(), c.side);
        for (int i = 0; i < 4; ++i) {
            if (c.side == 0) {
                EXPECT_FALSE(saver.Image2[i]->isVisible()) << "craft " << i;
            } else {
                ASSERT_TRUE(saver.Image2[i]->isVisible()) << "craft " << i;
                EXPECT_EQ(saver.Image2[i]->size(), QSize(c.side, c.side)) << "craft " << i;
            }
        }
    }
}

TEST(HostScale, IsTheWindowsShareOfTheScreenAtMostOne) {
    struct Case {
        double scale;
        QSize window, screen;
        double expected;
    };
    // The setting is multiplied by the smaller of the width's and the height's share of the
    // screen, held at 1. For 300x200 on 1280x720 the shares are 0.234 and 0.278, so the width
    // decides; taking the larger would make the craft too wide for the window.
    const Case cases[] = {
        {1, {1920, 1080}, {1920, 1080}, 1},          // a full-screen window: the setting itself
        {2, {3840, 2160}, {1920, 1080}, 2},          // larger than the screen: never more
        {1, {960, 540}, {1920, 1080}, 0.5},          // a quarter of the screen: half the size
        {1, {300, 200}, {1280, 720}, 300 / 1280.0},  // the smaller share decides
        {1, {1280, 72}, {1280, 720}, 0.1},
        {1.5, {640, 360}, {1280, 720}, 0.75},
        {1, {1, 1}, {1920, 1080}, 1 / 1920.0},
        {1, {0, 0}, {1920, 1080}, 0},
        {1.25, {300, 200}, {}, 1.25},  // no screen known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()));
        // Compared as doubles with a tolerance of a few units in the last place, since shares such
        // as 1 / 1920 are not exact.
        EXPECT_DOUBLE_EQ(saver::HostScale(c.scale, c.window, c.screen), c.expected);
    }
}

TEST_F(SaverWindowTest, OffX11AHostsWindowIsRefusedWithAReasonAndNothingShows) {
    std::string why;
    EXPECT_FALSE(saver->PrepareHostMode(1234, why));
    EXPECT_NE(why.find("X server"), std::string::npos) << why;
    EXPECT_FALSE(saver->hostWindow.Held());
    EXPECT_FALSE(saver->surface->isVisible());
    EXPECT_EQ(desktop.Cursor().Count(), 0);
    EXPECT_FALSE(desktop.InSaverMode());
    EXPECT_TRUE(events.empty());
}

TEST_F(SaverWindowTest, InAHostsWindowTheCraftFollowItsSizeDownToOnePixel) {
    plan.scale = 1.5;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    struct Step {
        QSize window;
        int side;
    };
    const Step steps[] = {
        {screen, 48},     {screen / 2, 24}, {QSize(1, 1), 0}, {QSize(screen.width(), 1), 0},
        {screen * 2, 48},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.window.width()) + "x" +
                     std::to_string(step.window.height()));
        saver->hostWindow.Resized(step.window.width(), step.window.height());
        EXPECT_EQ(saver->surface->size(), step.window);
        EXPECT_EQ(saver->pictures.Side(), step.side);
        EXPECT_EQ(saver->race.Scale, 1.5) << "the race is the screen's, drawn in miniature";
        for (int tick = 0; tick < 200; ++tick) {
            saver->Timer1_Timer();
            saver->Timer3_Timer();
            if (tick % 13 == 0) saver->Timer2_Timer();
        }
        for (int i = 0; i < 4; ++i) {
            if (!saver->Image2[i]->isVisible()) continue;
            EXPECT_GT(step.side, 0) << "craft " << i << " shows in a window too small for it";
            EXPECT_EQ(saver->Image2[i]->size(), QSize(step.side, step.side)) << "craft " << i;
        }
    }
}

// A monitor's new mode or scale gives the saver's window another size while the race is under
// way: the race goes on where it was, the whole of it in sight at once.
TEST_F(SaverWindowTest, ASaverWindowThatShrinksShowsTheSameRaceAtItsShareAndOneThatGrowsWidens) {
    saver->PrepareSaverMode();
    const QSize screen = saver->surface->size();
    // Qt's offscreen platform keeps a full-screen window at its screen's size.
    saver->surface->setWindowState(Qt::WindowNoState);
    for (int tick = 0; tick < 40; ++tick) saver->Timer1_Timer();
    const race::CraftView before = saver->race.Craft(race::kYacht0);
    ASSERT_TRUE(before.visible);
    saver::PictureWindow* yacht = saver->Image2[race::kYacht0];
    struct Step {
        QSize window;
        int divisor;  // of the race's pixels, in the window
        int side;
    };
    const Step steps[] = {{screen / 2, 2, 16}, {screen / 4, 4, 8}, {screen / 2, 2, 16}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.window.width()) + "x" +
                     std::to_string(step.window.height()));
        saver->surface->resize(step.window);
        QCoreApplication::processEvents();
        saver->Timer1_Timer();
        const race::CraftView after = saver->race.Craft(race::kYacht0);
        EXPECT_LT(std::abs(after.x - before.x) + std::abs(after.y - before.y), 200)
            << "the race goes on where it was";
        ASSERT_TRUE(yacht->isVisible()) << "the yachts show at the first tick after the change";
        EXPECT_LE(std::abs(yacht->Place().x() - after.x / step.divisor), 1);
        EXPECT_LE(std::abs(yacht->Place().y() - after.y / step.divisor), 1);
        EXPECT_TRUE(
            QRect(QPoint(0, 0), step.window).intersects(QRect(yacht->Place(), yacht->size())));
        EXPECT_EQ(yacht->size(), QSize(step.side, step.side));
    }
    // A window larger than the race's water so far widens it: the race is drawn at full size.
    saver->surface->resize(screen * 2);
    QCoreApplication::processEvents();
    saver->Timer1_Timer();
    const race::CraftView wide = saver->race.Craft(race::kYacht0);
    EXPECT_EQ(yacht->Place(), QPoint(wide.x, wide.y));
    EXPECT_EQ(yacht->size(), QSize(32, 32));
}

TEST_F(SaverWindowTest, APreviewIsTheScreenInMiniatureAndShowsTheRaceAtOnceAfterAResize) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The race under way on the whole screen.
    saver->hostWindow.Resized(screen.width(), screen.height());
    for (int tick = 0; tick < 40; ++tick) saver->Timer1_Timer();
    const race::CraftView before = saver->race.Craft(race::kYacht0);
    ASSERT_TRUE(before.visible);
    // A settings preview of a tenth of the screen: the same race, a tenth of the size.
    const QSize preview = screen / 10;
    saver->hostWindow.Resized(preview.width(), preview.height());
    saver->Timer1_Timer();
    const race::CraftView after = saver->race.Craft(race::kYacht0);
    saver::PictureWindow* yacht = saver->Image2[race::kYacht0];
    ASSERT_TRUE(yacht->isVisible()) << "the yachts show at the first tick after the resize";
    EXPECT_LE(std::abs(yacht->Place().x() - after.x / 10), 1);
    EXPECT_LE(std::abs(yacht->Place().y() - after.y / 10), 1);
    EXPECT_TRUE(QRect(QPoint(0, 0), preview).intersects(QRect(yacht->Place(), yacht->size())))
        << "inside the preview";
    EXPECT_EQ(yacht->size(), QSize(3, 3)) << "32 pixels at a tenth";
    // The shouts are drawn at a tenth too, but never below a legible size.
    for (int tick = 0; tick < 200 && saver->Picture1->Place().isNull(); ++tick) {
        saver->Timer2_Timer();
    }
    EXPECT_LE(saver->Picture1->height(),
              QFontMetrics(QGuiApplication::font()).height() / 2 + 1 + saver::kMinShoutPixels);
    EXPECT_GE(saver->Picture1->height(), saver::kMinShoutPixels);
}

// A preview of another shape has water of another shape at its share of the screen: the race goes
// on where it was, each craft in sight still in sight, and a later size draws it at the window's
// share again.
TEST_F(SaverWindowTest, APreviewOfAnotherShapeGoesOnWhereItWasWithTheCraftInSight) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // A tall window, at half the screen's width: water twice the screen's height.
    const QSize tall(screen.width() / 2, screen.height());
    saver->hostWindow.Resized(tall.width(), tall.height());
    EXPECT_EQ(saver->pictures.Side(), 16);
    for (int tick = 0; tick < 10; ++tick) saver->Timer1_Timer();
    const race::CraftView before = saver->race.Craft(race::kYacht0);
    ASSERT_GT(before.y, screen.height()) << "the yachts start at the bottom of the tall water";
    // A wide preview, whose water at its share of the screen ends above the yachts.
    const QSize wide = screen / 4;
    saver->hostWindow.Resized(wide.width(), wide.height());
    saver->Timer1_Timer();
    const race::CraftView after = saver->race.Craft(race::kYacht0);
    EXPECT_LT(std::abs(after.x - before.x) + std::abs(after.y - before.y), 50)
        << "the race goes on where it was";
    for (int i : {race::kYacht0, race::kYacht1}) {
        const saver::PictureWindow* yacht = saver->Image2[i];
        ASSERT_TRUE(yacht->isVisible()) << "yacht " << i;
        EXPECT_TRUE(QRect(QPoint(0, 0), wide).intersects(QRect(yacht->Place(), yacht->size())))
            << "yacht " << i << " in sight at the first tick";
    }
    EXPECT_LT(saver->pictures.Side(), 8) << "smaller than at the preview's share, to show them";
    // The tall window again holds the yachts at its share of the screen.
    saver->hostWindow.Resized(tall.width(), tall.height());
    EXPECT_EQ(saver->pictures.Side(), 16);
}

}  // namespace
