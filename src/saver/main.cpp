// Corvanta, a yacht-race screen saver. "corvanta /c" opens its setup dialog; any other command
// line runs the saver, full screen or in a host's window (see saver/command_line.h).
#include "saver/startup.h"

int main(int argc, char** argv) { return saver::Main(argc, argv); }
