// Saves one settings record into CONTROL.INI of $CORVANTA_WINDIR and says how it went: the program
// that the kill test stops at every system call of a save. The password verifier comes from the
// command line, so that no hash is computed here and the run stays short.
//
//   settings_save_tool VERIFIER MESSAGE SCALE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/settings.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s VERIFIER MESSAGE SCALE\n", argv[0]);
        return 2;
    }
    settings::Settings s;
    s.PWProtected = -1;
    s.Password = argv[1];
    s.CheckMessage = -1;
    s.Message = argv[2];
    s.Scale = std::strtod(argv[3], nullptr);
    std::string why;
    if (!settings::SaveSettings(s, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    std::puts("saved");
    return 0;
}
