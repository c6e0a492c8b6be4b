// The entry point every fuzz target defines. libFuzzer calls it with each input; the replay
// driver (replay_main.cpp) calls it with each file of a committed corpus.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

/// Stops the run with a message, so libFuzzer records the input as a crash and the replay fails.
[[noreturn]] void FuzzFail(const char* what);
