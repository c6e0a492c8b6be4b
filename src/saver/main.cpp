// Corvanta, a yacht-race screen saver. "corvanta /c" opens its setup dialog; any other command
// line runs the saver, full screen or in a host's window (see saver/command_line.h).
#include "platform/signals.h"
#include "saver/startup.h"

namespace {
// The stop signals are held back from the program's first moment, before main() and before any
// thread: one that comes while the program starts waits for the watcher that ends a run cleanly.
[[maybe_unused]] const bool kStopSignalsHeld = (platform::HoldStopSignals(), true);
// Nor may the end of the X server's socket end it on its way out.
[[maybe_unused]] const bool kBrokenPipesIgnored = (platform::IgnoreBrokenPipes(), true);
}  // namespace

int main(int argc, char** argv) { return saver::Main(argc, argv); }
