// Corvanta, a yacht-race screen saver. "corvanta /c" opens its setup dialog; any other command
// line runs the saver.
#include "saver/startup.h"

int main(int argc, char** argv) { return saver::Main(argc, argv); }
