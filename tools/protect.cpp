// Test tool: writes a CONTROL.INI for a password-protected run, as the setup dialog would.
//   corvanta-protect PASSWORD     into the Windows directory ($CORVANTA_WINDIR)
#include <cstdio>

#include "settings/password.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvanta-protect PASSWORD\n");
        return 2;
    }
    settings::Settings s;
    s.PWProtected = -1;
    s.Password = settings::NewPasswordVerifier(argv[1]).value_or(std::string());
    if (s.Password.empty()) return 1;
    settings::SaveSettings(s);
    return 0;
}
