// Where the Windows directory is, from the environment.
#include "platform/windir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Var = std::optional<std::string>;

// An unset variable (nullopt) and an empty one ("") are separate inputs, and the table has rows
// for both.
struct EnvCase {
    const char* name;
    Var windir;
    Var xdg;
    Var home;
    std::string expected;
};

TEST(WindowsDirectoryTest, FollowsTheEnvironment) {
    // The rows fix both precedence and suffix. CORVANTA_WINDIR is taken as it stands apart from
    // trailing slashes, XDG_CONFIG_HOME gains /corvanta, and HOME gains /.config/corvanta. A
    // relative XDG value falls through to HOME, and with all three unset the result is an empty
    // string.
    const std::vector<EnvCase> cases = {
        {"CORVANTA_WINDIR first", "/w", "/x", "/h", "/w"},
        {"empty CORVANTA_WINDIR is unset", "", "/x", "/h", "/x/corvanta"},
        {"XDG_CONFIG_HOME next", std::nullopt, "/x", "/h", "/x/corvanta"},
        {"relative XDG_CONFIG_HOME is ignored", std::nullopt, "rel", "/h", "/h/.config/corvanta"},
        {"HOME last", std::nullopt, std::nullopt, "/h", "/h/.config/corvanta"},
        {"empty XDG_CONFIG_HOME", std::nullopt, "", "/h", "/h/.config/corvanta"},
        {"trailing slashes dropped", "/w//", std::nullopt, std::nullopt, "/w"},
        {"XDG trailing slash", std::nullopt, "/x/", std::nullopt, "/x/corvanta"},
        {"root stays root", "/", std::nullopt, std::nullopt, "/"},
        {"HOME at the root", std::nullopt, std::nullopt, "/", "/.config/corvanta"},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::EnvGuard env;
        // All three variables are set for every row, nullopt included, so a value from the session
        // running the tests cannot decide a result.
        env.Set("CORVANTA_WINDIR", c.windir);
        env.Set("XDG_CONFIG_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(platform::GetWindowsDirectory(), c.expected);
    }
}

}  // namespace
