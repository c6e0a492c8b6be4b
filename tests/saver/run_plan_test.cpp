/*
 * Runs a table of cases through ParseCommandLine and then PlanRun, and compares five fields of the
 * resulting plan with the row's expectations. The rows pin down that command-line values win over
 * stored ones, and that stored protection locks a Saver run but not the Host, Window or Setup
 * rows.
 */
#include "saver/run_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using saver::Mode;

// Fields not set here keep the defaults of Settings. The flags are integers, not bools: the rows
// use 0 for off and both -1 and 9 for on.
settings::Settings Stored(std::int16_t protect, std::int16_t checkMessage, std::string message,
                          double scale = 1) {
    settings::Settings s;
    s.PWProtected = protect;
    s.CheckMessage = checkMessage;
    s.Message = std::move(message);
    s.Scale = scale;
    return s;
}

TEST(PlanRun, DecidesTheRunFromTheStoredSettingsAndTheCommandLine) {
    struct Case {
        const char* what;
        QStringList args;
        settings::Settings stored;
        Mode mode;
        bool locked;
        // Empty optional means no message: a stored or given "" must arrive as nullopt, since an
        // optional holding "" would compare unequal.
        std::optional<std::string> message;
        double scale;
        std::uint32_t host = 0;
    };
    const Case cases[] = {
        {"the stored settings", {}, Stored(0, 0, "Ahoy", 1.5), Mode::Saver, false, {}, 1.5},
        {"the stored message", {}, Stored(0, -1, "Ahoy"), Mode::Saver, false, "Ahoy", 1},
        {"stored protection", {}, Stored(-1, 0, ""), Mode::Saver, true, {}, 1},
        {"any flag value is on", {}, Stored(9, 9, "Ahoy"), Mode::Saver, true, "Ahoy", 1},
        {"an empty stored message: the calls", {}, Stored(0, -1, ""), Mode::Saver, false, {}, 1},
        {"the command line over the stored",
         {"--scale", "0.75", "--message", "Sch\xc3\xb6n"},
         Stored(0, 0, "Ahoy", 1.5),
         Mode::Saver,
         false,
         "Sch\xc3\xb6n",
         0.75},
        {"an empty given message: the calls",
         {"--message", ""},
         Stored(0, -1, "Ahoy"),
         Mode::Saver,
         false,
         {},
         1},
        {"a host's window is never locked",
         {"--window-id", "0x400001"},
         Stored(-1, -1, "Ahoy", 2),
         Mode::Host,
         false,
         "Ahoy",
         2,
         0x400001},
        {"nor is a look", {"--window"}, Stored(-1, 0, ""), Mode::Window, false, {}, 1},
        {"nor the setup", {"/c"}, Stored(-1, 0, ""), Mode::Setup, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const saver::RunPlan plan = saver::PlanRun(saver::ParseCommandLine(c.args), c.stored);
        EXPECT_EQ(plan.mode, c.mode);
        EXPECT_EQ(plan.locked, c.locked);
        EXPECT_EQ(plan.message, c.message);
        // Exact comparison holds because 0.75, 1, 1.5 and 2 have exact binary forms.
        EXPECT_EQ(plan.scale, c.scale);
        EXPECT_EQ(plan.host, c.host);
    }
}

}  // namespace
