/*
 * Supplies the race's draws, either from a seeded Mersenne Twister or from a list that is checked
 * once on construction and then handed out by index.
 */
#include "race/random.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

namespace race {

Mt64Random::Mt64Random()
    : Mt64Random(static_cast<std::uint64_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

Mt64Random::Mt64Random(std::uint64_t seed) : engine_(seed) {}

double Mt64Random::Draw() {
    // The top 53 bits as a multiple of 2^-53: exact, uniform, and at most 1 - 2^-53.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

ScriptedRandom::ScriptedRandom(std::vector<double> draws) : draws_(std::move(draws)) {
    for (double d : draws_) {
        // The negated test also rejects NaN, which fails both comparisons.
        if (!(d >= 0.0 && d < 1.0)) throw std::invalid_argument("scripted draw outside [0, 1)");
    }
}

double ScriptedRandom::Draw() {
    // Throws before next_ moves, so Remaining stays at 0 and further calls throw again.
    if (next_ == draws_.size()) {
        throw std::out_of_range("scripted draws ran out after " + std::to_string(next_));
    }
    return draws_[next_++];
}

}  // namespace race
