// A fresh Windows directory for one test: a temporary folder that CORVANTA_WINDIR points at while
// the object lives, removed afterwards; and a test fixture that gives each case one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

class TempWinDir {
  public:
    TempWinDir() { env_.Set("CORVANTA_WINDIR", dir_.path()); }

    std::filesystem::path path() const { return dir_.path(); }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    /// The path of `name` in the folder, as text.
    std::string operator/(const std::string& name) const { return dir_ / name; }

    /// Writes `bytes` to CONTROL.INI (or `name`) exactly as given.
    void write(const std::string& bytes, const std::string& name = "CONTROL.INI") const {
        test_support::WriteBytes(dir_ / name, bytes);
    }
    /// The bytes of CONTROL.INI (or `name`); empty when it does not exist.
    std::string read(const std::string& name = "CONTROL.INI") const {
        return test_support::ReadBytes(dir_ / name).value_or("");
    }
    bool exists(const std::string& name = "CONTROL.INI") const {
        return std::filesystem::exists(file(name));
    }

  private:
    test_support::TempDir dir_;  // made first, removed last
    test_support::EnvGuard env_;
};

/// A fixture whose every case has a fresh Windows directory, `dir_`, so that the bare name
/// "CONTROL.INI" lands there, and `env_` for the rest of the environment (put back first).
class WinDirTest : public ::testing::Test {
  protected:
    TempWinDir dir_;
    test_support::EnvGuard env_;
};
