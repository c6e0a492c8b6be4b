// A fresh Windows directory for every profile test: CORVANTA_WINDIR points at a new temporary
// folder, so the bare name "CONTROL.INI" lands there.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace platform_test {

using test_support::EnvGuard;
using test_support::ReadBytes;
using test_support::TempDir;
using test_support::WriteBytes;

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        env_.Set("CORVANTA_WINDIR", dir_.path());
    }

    std::string PathOf(const std::string& name = kFile) const { return dir_ / name; }
    void Put(const std::string& bytes) const { WriteBytes(PathOf(), bytes); }
    std::optional<std::string> Contents() const { return ReadBytes(PathOf()); }

    static constexpr const char* kFile = "CONTROL.INI";
    TempDir dir_;
    EnvGuard env_;
};

}  // namespace platform_test
