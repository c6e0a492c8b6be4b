/*
 * Checks how an argument list and the text of XSCREENSAVER_WINDOW become a run mode, a host window
 * id and optional overrides of scale and message. One large table drives the parser and settles
 * which source wins when several are given; separate tests hold the wording of errors, the length
 * limit on messages and the layout of the help text. The environment is passed in as a parameter,
 * so no case has to set a real variable.
 */
#include "saver/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using saver::CommandLine;
using saver::Mode;

// A row gives the input and the outcome expected of it. The defaults stand for options that were
// not given, so a row spells out only what it sets; error rows leave them alone, because the loop
// does not compare them there.
struct Case {
    QStringList args;
    QString env;  // XSCREENSAVER_WINDOW
    Mode mode;
    // In host mode 0 means that a host was asked for without naming a window. It cannot be
    // mistaken for an id, since an id of 0 is refused.
    std::uint32_t window = 0;
    std::optional<double> scale = std::nullopt;
    // An empty message is an override too, distinct from nullopt, which means that no message was
    // given.
    std::optional<QString> message = std::nullopt;
};

// Values are tried on both sides of their limits. Scale takes 0.5 and 2 themselves and refuses
// 0.49 and 2.01. A window id has to fit 32 bits, so 4294967296 and 0x100000000, the same number
// one past the largest, both fail. A repeated option takes its last value, and the argument after
// --message belongs to it even when it looks like an option.
TEST(ParseCommandLine, Table) {
    const std::vector<Case> cases = {
        // The setup rule: only the whole argument text "/c", whatever the environment says.
        {{"/c"}, {}, Mode::Setup},
        {{"/c"}, "0x400001", Mode::Setup},
        {{"/c", "--scale", "2"}, {}, Mode::Saver, 0, 2.0},
        {{"--root", "/c"}, {}, Mode::Host},
        // Argument text that is no option runs the saver, as it always did.
        {{"/s"}, {}, Mode::Saver},
        {{"/p", "1234"}, {}, Mode::Saver},
        {{"/c", "/c"}, {}, Mode::Saver},
        {{}, {}, Mode::Saver},
        // An option that is not ours, or a typo of one, never starts a run.
        {{"/c", "-reverse"}, {}, Mode::Error},
        {{"-display", ":9"}, {}, Mode::Error},
        {{"-platform", "offscreen"}, {}, Mode::Error},
        {{"--windowid", "5"}, {}, Mode::Error},
        {{"--rot"}, {}, Mode::Error},
        {{"--root=1"}, {}, Mode::Error},
        {{"-x"}, {}, Mode::Error},
        {{"-c"}, {}, Mode::Error},
        // Help and version.
        {{"--help"}, {}, Mode::Help},
        {{"-help"}, {}, Mode::Help},
        {{"-h"}, {}, Mode::Help},
        {{"--scale", "9", "--help"}, {}, Mode::Help},
        {{"--version"}, {}, Mode::Version},
        {{"-version"}, {}, Mode::Version},
        {{"--message", "--help"}, {}, Mode::Saver, 0, {}, "--help"},  // a value, not an option
        // An ordinary window for a look; a host's window wins over it.
        {{"--window"}, {}, Mode::Window},
        {{"-window", "--scale", "2"}, {}, Mode::Window, 0, 2.0},
        {{"--window", "--root"}, {}, Mode::Host, 0},
        {{"--window"}, "0x400001", Mode::Host, 0x400001},
        // The one-dash forms that users of screen-saver modules type.
        {{"-root"}, {}, Mode::Host, 0},
        {{"-window-id", "0x400001"}, {}, Mode::Host, 0x400001},
        {{"-scale", "1.5"}, {}, Mode::Saver, 0, 1.5},
        {{"-message", "hi"}, {}, Mode::Saver, 0, {}, "hi"},
        // The XScreenSaver settings' preview: both host options, the window id deciding.
        {{"--root", "--scale", "2", "--message", "Ahoy", "--window-id", "0x1e00003"},
         {},
         Mode::Host,
         0x1e00003,
         2.0,
         "Ahoy"},
        // The host's window: --window-id, then the environment, then --root alone.
        {{"--window-id", "4194305"}, {}, Mode::Host, 4194305},
        {{"--window-id", "0x400001"}, {}, Mode::Host, 0x400001},
        {{"--window-id=0X4000aF"}, {}, Mode::Host, 0x4000af},
        {{"--window-id", "7"}, "0x400001", Mode::Host, 7},
        {{"--window-id", "7", "--root"}, {}, Mode::Host, 7},
        {{"--window-id", "7", "--window-id", "8"}, {}, Mode::Host, 8},
        {{}, "0x400001", Mode::Host, 0x400001},
        {{"--root"}, "0x400001", Mode::Host, 0x400001},
        {{"--root"}, "12", Mode::Host, 12},
        {{"--root"}, {}, Mode::Host, 0},
        {{"--root"}, "", Mode::Host, 0},
        {{"--window-id", "7"}, "junk", Mode::Host, 7},  // the environment is not even read
        // Overrides, in every mode but setup.
        {{"--scale", "0.5"}, {}, Mode::Saver, 0, 0.5},
        {{"--scale=2"}, {}, Mode::Saver, 0, 2.0},
        {{"--scale", "1.25", "--scale", "1.5"}, {}, Mode::Saver, 0, 1.5},
        {{"--root", "--scale", "1e0"}, {}, Mode::Host, 0, 1.0},
        {{"--message", "Ahoy there"}, {}, Mode::Saver, 0, {}, "Ahoy there"},
        {{"--message=a=b"}, {}, Mode::Saver, 0, {}, "a=b"},
        {{"--message", "--root"}, {}, Mode::Saver, 0, {}, "--root"},
        {{"--message", ""}, {}, Mode::Saver, 0, {}, ""},
        {{"--message="}, {}, Mode::Saver, 0, {}, ""},
        // Missing and bad values.
        {{"--scale"}, {}, Mode::Error},
        {{"--scale", "0.49"}, {}, Mode::Error},
        {{"--scale", "2.01"}, {}, Mode::Error},
        {{"--scale", "big"}, {}, Mode::Error},
        {{"--scale", "1,5"}, {}, Mode::Error},
        {{"--scale", "nan"}, {}, Mode::Error},
        {{"--scale", "inf"}, {}, Mode::Error},
        {{"--scale="}, {}, Mode::Error},
        {{"--message"}, {}, Mode::Error},
        {{"--window-id"}, {}, Mode::Error},
        {{"--window-id", "0"}, {}, Mode::Error},
        {{"--window-id", "0x"}, {}, Mode::Error},
        {{"--window-id", "-5"}, {}, Mode::Error},
        {{"--window-id", "+5"}, {}, Mode::Error},
        {{"--window-id", " 5"}, {}, Mode::Error},
        {{"--window-id", "010x"}, {}, Mode::Error},
        {{"--window-id", "0x1g"}, {}, Mode::Error},
        {{"--window-id", "0x100000000"}, {}, Mode::Error},
        {{"--window-id", "4294967296"}, {}, Mode::Error},
        {{"--window-id", "99999999999999999999999"}, {}, Mode::Error},
        {{"--window-id", "\xd9\xa3"}, {}, Mode::Error},  // an Arabic-Indic digit three
        {{}, "window", Mode::Error},
        {{"--root"}, "0", Mode::Error},
    };
    for (const Case& c : cases) {
        // Each argument stands in its own brackets, so a failing row shows which one is empty or
        // has a space in it.
        SCOPED_TRACE("[" + c.args.join(QStringLiteral("] [")).toStdString() + "] env [" +
                     c.env.toStdString() + "]");
        const CommandLine line = saver::ParseCommandLine(c.args, c.env);
        EXPECT_EQ(line.mode, c.mode);
        if (line.mode == Mode::Error) {
            EXPECT_TRUE(line.error.startsWith(QStringLiteral("corvanta: ")))
                << line.error.toStdString();
            EXPECT_FALSE(line.error.contains(QLatin1Char('\n')));
            continue;
        }
        EXPECT_TRUE(line.error.isEmpty());
        // The id is compared in host mode alone; the setup row with 0x400001 in the environment
        // makes no claim about it.
        if (line.mode == Mode::Host) {
            EXPECT_EQ(line.window, c.window);
        }
        // Exact comparison works because 0.5, 1, 1.5 and 2 have exact binary forms, and a missing
        // value equals only another missing one.
        EXPECT_EQ(line.scale, c.scale);
        EXPECT_EQ(line.message, c.message);
    }
}

TEST(ParseCommandLine, ErrorsNameTheOptionAndTheValue) {
    EXPECT_EQ(saver::ParseCommandLine({"--scale", "3"}).error,
              QStringLiteral("corvanta: --scale: \"3\" is not a number from 0.5 to 2."));
    EXPECT_EQ(saver::ParseCommandLine({"--window-id", "0xzz"}).error,
              QStringLiteral("corvanta: --window-id: \"0xzz\" is not a window id (decimal, or "
                             "hexadecimal after 0x)."));
    // A bad id from the environment is blamed on the variable, as no option was typed.
    EXPECT_TRUE(saver::ParseCommandLine({}, "junk")
                    .error.startsWith(QStringLiteral("corvanta: XSCREENSAVER_WINDOW: \"junk\"")));
    EXPECT_EQ(saver::ParseCommandLine({"--message"}).error,
              QStringLiteral("corvanta: Missing value after '--message' (see --help)."));
    // The one-dash word is reported whole and without its dash, not split into single letters.
    EXPECT_EQ(saver::ParseCommandLine({"-windowid", "5"}).error,
              QStringLiteral("corvanta: Unknown option 'windowid' (see --help)."));
}

TEST(ParseCommandLine, ALongMessageIsCutToWhatTheSettingsFileHolds) {
    QString text;
    // Each speedboat is one character but two UTF-16 units in a QString, so a limit counted in
    // units would leave half the characters that the size check asks for.
    for (int k = 0; k < 200; ++k) text += QString::fromUcs4(U"\U0001F6A4", 1);  // a speedboat
    const CommandLine line = saver::ParseCommandLine({"--message", text});
    ASSERT_TRUE(line.message);
    EXPECT_EQ(line.message->toUcs4().size(), settings::kMaxTextChars);
    EXPECT_TRUE(text.startsWith(*line.message));
}

TEST(Options, HelpListsEachInATerminalsWidthAndTheTextsAreWellMarked) {
    const QStringList lines = saver::UsageText().split(QLatin1Char('\n'));
    for (const QString& line : lines) EXPECT_LE(line.size(), 80) << line.toStdString();
    for (const saver::OptionInfo& option : saver::Options()) {
        const QString form = saver::OptionForm(option);
        SCOPED_TRACE(form.toStdString());
        // Exactly one line may match. The two spaces after the form keep a form that begins a
        // longer one, as --window begins --window-id, from matching both lines.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const QString& line) {
                                    return line.startsWith(QStringLiteral("  ") + form +
                                                           QStringLiteral("  ")) &&
                                           line.endsWith(QStringLiteral("  ") + option.summary);
                                }),
                  1);
        // The manual and the README are written from the text: each mark closes, each
        // sentence ends.
        int literals = 0;
        int values = 0;
        for (const QChar c : option.text) {
            if (c == QLatin1Char('`')) ++literals;
            // An underscore counts as a mark only outside backticks: an odd number of backticks so
            // far means that a literal is open, and there an underscore is an ordinary character.
            if (c == QLatin1Char('_') && literals % 2 == 0) ++values;
        }
        EXPECT_EQ(literals % 2, 0);
        EXPECT_EQ(values % 2, 0);
        EXPECT_TRUE(option.text.endsWith(QLatin1Char('.')));
    }
}

}  // namespace
