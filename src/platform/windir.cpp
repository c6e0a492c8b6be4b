/*
 * Works out the settings folder from environment variables alone, without looking at the disk.
 */
#include "platform/windir.h"

#include <cstdlib>

namespace platform {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Keeps the last character, so "/a//" becomes "/a" but "/" stays "/".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
}  // namespace

std::string GetWindowsDirectory() {
    if (auto dir = Env("CORVANTA_WINDIR"); !dir.empty()) return WithoutTrailingSlash(dir);
    // A relative path is passed over, and HOME decides.
    if (auto xdg = Env("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/') {
        return WithoutTrailingSlash(xdg) + "/corvanta";
    }
    if (auto home = Env("HOME"); !home.empty()) {
        const std::string h = WithoutTrailingSlash(home);
        // With HOME as "/" this gives "/.config/corvanta", without a doubled slash.
        return (h == "/" ? std::string() : h) + "/.config/corvanta";
    }
    return {};
}

}  // namespace platform
