// The race's source of chance: one call giving a draw uniform in [0, 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace race {

/// Where every random draw of the race comes from. Injected, so that tests can script the draws
/// and two races fed the same draws end equal.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    /// A draw uniform in [0, 1); never 1.0.
    virtual double Draw() = 0;
};

/// The program's generator: a 64-bit Mersenne Twister, 53 random bits a draw.
class Mt64Random final : public RandomSource {
  public:
    /// Seeded from the clock, for the real saver.
    Mt64Random();
    /// Seeded with `seed`, for reproducible runs.
    explicit Mt64Random(std::uint64_t seed);
    double Draw() override;

  private:
    std::mt19937_64 engine_;
};

/// Hands out a given list of draws in order. Running out is a fault of the caller's script: it
/// throws std::out_of_range, which fails a test loudly.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<double> draws);
    double Draw() override;
    /// Draws not yet handed out.
    std::size_t Remaining() const { return draws_.size() - next_; }

  private:
    std::vector<double> draws_;
    std::size_t next_ = 0;
};

}  // namespace race
