// The window services over Qt: the Desktop (message boxes through their seam, topmost windows,
// the blank cursor), twips, and the filter of Qt's messages.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <vector>

#include "platform/desktop.h"
#include "platform/qt_messages.h"
#include "platform/qt_window_system.h"
#include "platform/twips.h"

namespace {

// One call of the message box hook, copied so that the test can check it after MsgBox has
// returned.
struct Recorded {
    QString text, title;
    int style;
};

// The hook stands in for the box on the screen and runs before MsgBox returns, so the calls are
// recorded in order. A call without a title gets the application's, and one without a style gets
// 0.
TEST(MessageBoxes, GoThroughTheSeamWithTheApplicationTitleWhenUntitled) {
    std::vector<Recorded> boxes;
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    desktop.SetMessageBoxHook([&](const QString& text, const QString& title, int style) {
        boxes.push_back({text, title, style});
    });
    desktop.MsgBox(QStringLiteral("one"));
    desktop.MsgBox(QStringLiteral("two"), platform::MB_ICONEXCLAMATION,
                   QStringLiteral("Error Message"));
    desktop.MsgBox(QStringLiteral("three"), platform::MB_ICONINFORMATION,
                   QStringLiteral("Message"));
    // An ASSERT, because the lines below index the vector and would read past its end if a call
    // had been lost.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].title, "SCRNSAVE:Corvanta");
    EXPECT_EQ(boxes[0].style, 0);
    EXPECT_EQ(boxes[1].title, "Error Message");
    EXPECT_EQ(boxes[1].style, 48);
    EXPECT_EQ(boxes[2].style, 64);
}

// An inch is 1440 twips, so at 96 dpi a pixel is 1440 / 96 = 15 of them. Results go to the nearest
// pixel: 372 / 15 = 24.8 gives 25, and the width 2832 / 15 = 188.8 gives 189.
TEST(Twips, FifteenToThePixelAt96Dpi) {
    // Every number below holds at this resolution alone, so the test stops here at any other.
    ASSERT_EQ(platform::ScreenDpi(), 96);
    EXPECT_EQ(platform::TwipsToPixels(1440), 96);
    EXPECT_EQ(platform::TwipsToPixels(372), 25);
    EXPECT_EQ(platform::TwipsRect(1080, 2100, 2832, 372), QRect(72, 140, 189, 25));
}

// With both flags set, the four zeros passed as position and size are ignored. Without them the
// calls below would ask for an empty window at the origin.
constexpr unsigned kKeepPlace = platform::SWP_NOMOVE | platform::SWP_NOSIZE;

TEST(Topmost, WindowsStayOnTopWithoutMovingOrResizing) {
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    QWidget w;
    w.setGeometry(10, 20, 100, 50);
    EXPECT_TRUE(desktop.Topmost().SetWindowPos(&w, platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.geometry(), QRect(10, 20, 100, 50));
    // A null window is refused with false. The cast picks the QWidget overload, since a bare
    // nullptr would fit the QWindow one equally well.
    EXPECT_FALSE(desktop.Topmost().SetWindowPos(static_cast<QWidget*>(nullptr),
                                                platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace));
}

TEST(Topmost, LaterWindowsGoAboveEarlierOnesAndDialogsAboveTheSaver) {
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    QWindow saverWindow;
    QDialog prompt, about, hidden;
    // On the heap, unlike the others, so that it can be destroyed in the middle of the test.
    auto* closed = new QDialog;
    // The order of this list is the order in which the windows become topmost. QWindow and QWidget
    // share only QObject as a base, so each entry is cast back to reach the overload for its type.
    for (QObject* w : std::vector<QObject*>{&saverWindow, &prompt, closed, &hidden, &about}) {
        if (auto* window = qobject_cast<QWindow*>(w)) {
            desktop.Topmost().SetWindowPos(window, platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
        } else {
            desktop.Topmost().SetWindowPos(qobject_cast<QWidget*>(w), platform::HWND_TOPMOST, 0, 0,
                                           0, 0, kKeepPlace);
        }
    }
    saverWindow.show();
    for (QDialog* dialog : {&prompt, closed, &about}) dialog->show();
    delete closed;  // a window that is gone drops out of the order, and so does a hidden one
    // Lowest window first. The dialogs must have been shown by now, as windowHandle() is null
    // until a widget has its native window.
    EXPECT_EQ(desktop.Topmost().StackingOrder(),
              (std::vector<QWindow*>{&saverWindow, prompt.windowHandle(), about.windowHandle()}));
    // Made topmost again, the prompt goes above the About box.
    desktop.Topmost().SetWindowPos(&prompt, platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    EXPECT_EQ(desktop.Topmost().StackingOrder(),
              (std::vector<QWindow*>{&saverWindow, about.windowHandle(), prompt.windowHandle()}));
}

// Both desktops use the same window system, so whatever keeps them apart has to be in the Desktop
// itself: the hook, the cursor count and the topmost list are checked in turn.
TEST(Desktops, TwoInOneProcessNeverSeeEachOther) {
    platform::QtWindowSystem windows;
    platform::Desktop a{windows}, b{windows};
    int boxesOfA = 0;
    a.SetMessageBoxHook([&](const QString&, const QString&, int) { ++boxesOfA; });
    b.SetMessageBoxHook([](const QString&, const QString&, int) {});
    b.MsgBox(QStringLiteral("for b"));
    EXPECT_EQ(boxesOfA, 0);
    b.Cursor().ShowCursor(false);
    EXPECT_EQ(a.Cursor().Count(), 0);
    QWidget w;
    b.Topmost().SetWindowPos(&w, platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    w.show();
    EXPECT_TRUE(a.Topmost().StackingOrder().empty());
    EXPECT_EQ(b.Topmost().StackingOrder(), std::vector<QWindow*>{w.windowHandle()});
}

TEST(Desktops, ANewDesktopAfterAnOldOneStillKeepsItsWindowsOnTop) {
    // The topmost list belongs to its desktop: one made after another was destroyed keeps its own,
    // and tells its own observer.
    platform::QtWindowSystem windows;
    {
        platform::Desktop first{windows};
        QWidget w;
        first.Topmost().SetWindowPos(&w, platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
        first.EnterSaverMode();
    }
    platform::Desktop second{windows};
    int told = 0;
    second.Topmost().SetTopmostObserver([&] { ++told; });
    QWidget lower, upper, hidden;
    lower.show();
    upper.show();
    second.Topmost().SetWindowPos(&hidden, platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    EXPECT_EQ(told, 0) << "a window not on the screen needs no restacking";
    second.Topmost().SetWindowPos(&upper, platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    EXPECT_EQ(told, 1);
    // `lower` is on the screen but was never made topmost, and `hidden` is topmost but not on the
    // screen, so `upper` alone is listed.
    EXPECT_EQ(second.Topmost().StackingOrder(), std::vector<QWindow*>{upper.windowHandle()});
}

// The count goes 0, -1, -2, -1, 0: the first hide blanks the cursor, one show after two hides is
// not enough, and the second show brings it back. The override cursor belongs to the whole
// application, so ending at 0 also leaves none behind for later tests.
TEST(Cursor, BlankOverOurWindowsWhileTheDisplayCountIsBelowZero) {
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    desktop.InstallCursorBlanking();
    platform::CursorCount& cursor = desktop.Cursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    cursor.ShowCursor(false);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    cursor.ShowCursor(false);
    cursor.ShowCursor(true);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    cursor.ShowCursor(true);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// At namespace scope because Qt takes a plain function pointer as its message handler, which
// cannot capture a local.
std::vector<QString> passedOn;
void Record(QtMsgType, const QMessageLogContext&, const QString& message) {
    passedOn.push_back(message);
}

TEST(QtMessages, OnlyTheKnownOnesAreKeptFromTheHandlerBefore) {
    // Has to come before the first DropQtMessages, which passes what it keeps to the handler it
    // finds in place.
    qInstallMessageHandler(Record);
    platform::DropQtMessages([](QtMsgType type, const QString& message) {
        return type == QtWarningMsg && message == QStringLiteral("one");
    });
    // A second call adds to the first one's rule and does not replace it: the warning "one" is
    // still dropped below, though this predicate does not match it.
    platform::DropQtMessages([](QtMsgType, const QString& message) {
        return message.startsWith(QStringLiteral("two"));
    });
    qWarning("one");
    qDebug("one");  // known as a warning alone
    qWarning("two, and more");
    qWarning("three");
    // Null puts Qt's default handler back, so messages of later tests do not land in passedOn.
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(passedOn, (std::vector<QString>{QStringLiteral("one"), QStringLiteral("three")}));
}

void LogAtExit() { qWarning("logged at exit"); }

// The filter is there for as long as the process: a message logged as the process ends, after
// every static of the program is gone, is still passed on.
TEST(QtMessagesDeathTest, AMessageAtTheProcessEndIsPassedOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where no filter is yet
    // The block runs in a child process, whose exit code and stderr are then checked. The
    // predicate drops nothing, so the message can be missing only if the filter no longer works at
    // that point. std::exit is what runs the atexit handlers and destroys the statics, in reverse
    // order of their registration.
    EXPECT_EXIT(
        {
            std::atexit(LogAtExit);  // runs after what is made from here on is gone
            platform::DropQtMessages([](QtMsgType, const QString&) { return false; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "logged at exit");
}

}  // namespace
