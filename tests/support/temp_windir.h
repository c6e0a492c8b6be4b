// A fresh Windows directory for one test: a temporary folder that CORVANTA_WINDIR points at while
// the fixture lives, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

class TempWinDir {
  public:
    TempWinDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "corvanta-test-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        if (const char* old = std::getenv("CORVANTA_WINDIR")) saved_ = old;
        setenv("CORVANTA_WINDIR", dir_.c_str(), 1);
    }
    ~TempWinDir() {
        if (saved_) {
            setenv("CORVANTA_WINDIR", saved_->c_str(), 1);
        } else {
            unsetenv("CORVANTA_WINDIR");
        }
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    TempWinDir(const TempWinDir&) = delete;
    TempWinDir& operator=(const TempWinDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    /// Writes `bytes` to CONTROL.INI (or `name`) exactly as given.
    void write(const std::string& bytes, const std::string& name = "CONTROL.INI") const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    /// The bytes of CONTROL.INI (or `name`); empty when it does not exist.
    std::string read(const std::string& name = "CONTROL.INI") const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name = "CONTROL.INI") const {
        return std::filesystem::exists(file(name));
    }

  private:
    std::filesystem::path dir_;
    std::optional<std::string> saved_;
};
