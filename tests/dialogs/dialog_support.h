// Helpers for the dialog tests: typing into a widget, recording message boxes, and password
// verifiers made once per text (each takes a tenth of a second to compute).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/qt_window_system.h"
#include "settings/password.h"

namespace dialog_test {

/// A key press and release on `w`, as a real keyboard sends them; `text` is what the key types.
inline void Key(QWidget* w, int key, const QString& text = {},
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

/// Types `text` into `w` one character at a time, any script (QTest::keyClicks is ASCII only).
inline void Type(QWidget* w, const QString& text) {
    const QList<uint> chars = text.toUcs4();
    for (uint c : chars) {
        const char32_t one = c;
        Key(w, Qt::Key_unknown, QString::fromUcs4(&one, 1));
    }
}

struct Box {
    QString text;
    QString title;
    int style;
    bool operator==(const Box&) const = default;
};

/// A desktop of its own for one test, whose message boxes are recorded; each answers OK at once.
class BoxRecorder {
  public:
    BoxRecorder() {
        desktop.SetMessageBoxHook([this](const QString& text, const QString& title, int style) {
            boxes.push_back({text, title, style});
        });
    }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    platform::QtWindowSystem windows;

    platform::Desktop desktop{windows};
    std::vector<Box> boxes;
};

/// True when `typed` is the current password of `verifier` (checked for sure: not "could not").
inline bool IsCurrentPassword(const std::string& verifier, const QString& typed) {
    return settings::IsCurrentPassword(verifier, typed.toUtf8().toStdString()) ==
           settings::PasswordCheck::Match;
}

/// The verifier of `plain`, computed once per text for the whole test program.
inline const std::string& Verifier(const QString& plain) {
    static std::map<QString, std::string> made;
    auto it = made.find(plain);
    if (it == made.end()) {
        it =
            made.emplace(plain, settings::NewPasswordVerifier(plain.toUtf8().toStdString()).value())
                .first;
    }
    return it->second;
}

}  // namespace dialog_test

inline void PrintTo(const dialog_test::Box& b, std::ostream* os) {
    *os << '"' << b.text.toStdString() << "\" / \"" << b.title.toStdString() << "\" / " << b.style;
}
