// The About box: the line built from its end, the rising logo, and the three ways it closes.
#include "dialogs/frmabout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/desktop.h"
#include "platform/qt_window_system.h"
#include "platform/twips.h"

namespace {

using dialogs::frmAbout;

// An About box shown without blocking, its real timer stopped so the test drives the ticks.
class AboutBox : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture calls the tick handler itself, so a live timer would add ticks of its own
        // whenever a test runs events and would shift the exact tick counts checked below.
        box.Timer1->stop();
        box.show();
    }
    void Tick(int times) {
        for (int i = 0; i < times; ++i) box.Timer1_Timer();
    }
    int LogoTopPx() const { return box.Image1->y(); }

    platform::QtWindowSystem windows;

    // Members are built in this order and destroyed in reverse: the desktop refers to the window
    // system, the box to the desktop, and the spy to the box.
    platform::Desktop desktop{windows};
    frmAbout box{desktop};
    QSignalSpy closed{&box, &QDialog::finished};
};

TEST_F(AboutBox, LoadEmptiesTheLineAndHidesTheLogoBelowTheInnerArea) {
    EXPECT_EQ(box.Label1->text(), "");
    EXPECT_EQ(box.windowTitle(), "About");
    // The widget's height leaves out the window frame, so a top at or past it puts the whole logo
    // outside the drawn area.
    EXPECT_GE(LogoTopPx(), box.height());
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(192, 255, 255));
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(AboutBox, LineGrowsFromItsEndOneCharacterATick) {
    Tick(1);
    EXPECT_EQ(box.Label1->text(), "y");
    // The line has 28 characters, so 1 + 27 ticks complete it; the 12 ticks after that must add
    // nothing.
    Tick(27);
    EXPECT_EQ(box.Label1->text(), "This Program is Presented by");
    Tick(12);
    EXPECT_EQ(box.Label1->text(), "This Program is Presented by");
}

TEST_F(AboutBox, LogoRisesOnTicks31To60AndStopsOnItsDesignedTop) {
    const int below = LogoTopPx();
    Tick(30);
    EXPECT_EQ(LogoTopPx(), below);
    Tick(1);
    EXPECT_LT(LogoTopPx(), below);
    Tick(29);
    EXPECT_EQ(LogoTopPx(), platform::TwipsToPixels(1560));
    Tick(1);
    EXPECT_EQ(LogoTopPx(), platform::TwipsToPixels(1560));
    // Centred on the box's width, at the picture's own size plus the border.
    EXPECT_EQ(box.Image1->x(), (box.frameGeometry().width() - box.Image1->width()) / 2);
    EXPECT_EQ(box.Image1->size(), QSize(322, 62));
}

TEST_F(AboutBox, ClosesOnThe81stTickNotBefore) {
    // The 81 ticks split into 28 for the line, 2 idle, 30 for the logo's rise (31 to 60), 20 at
    // rest (61 to 80) and the one that closes.
    Tick(80);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(box.isVisible());
    Tick(1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.Timer1->isActive());
}

class AboutBoxKey : public AboutBox, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(AboutBoxKey, AnyKeyClosesAtOnce) {
    // After three ticks only " by" is built, so the key has to end an animation that is still
    // running.
    Tick(3);
    QTest::keyPress(&box, GetParam());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(box.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutBoxKey,
                         ::testing::Values(Qt::Key_Shift, Qt::Key_A, Qt::Key_Escape,
                                           Qt::Key_Return));

TEST_F(AboutBox, ClickOnALabelOrTheLogoDoesNotCloseButOnTheBackgroundDoes) {
    // By tick 60 the logo has reached its final place inside the box. Qt passes a mouse event that
    // a child ignores on to its parent, so a click on a child could otherwise reach the box.
    Tick(60);
    QTest::mouseClick(box.Label2, Qt::LeftButton);
    QTest::mouseClick(box.Label1, Qt::LeftButton);
    QTest::mouseClick(box.Image1, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 0);
    QTest::mouseClick(&box, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(closed.count(), 1);
}

TEST(AboutBoxModal, ExecReturnsWhenTheBoxClosesItself) {
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    frmAbout box(desktop);
    box.Timer1->stop();
    // Drive all 81 ticks from inside the modal wait, as the real timer would.
    QTimer::singleShot(0, &box, [&box] {
        // The zero-delay shot fires only once exec() is running its event loop, and the 81st tick
        // is the one that lets exec() return.
        for (int i = 0; i < 81; ++i) box.Timer1_Timer();
    });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}

}  // namespace
