// SPDX-License-Identifier: GPL-3.0-or-later
// The ensembles' random numbers: one fixed generator, so that a seed gives the same bits on
// every machine and with every standard library (std::mt19937 is fixed too, but the
// distributions over it are not).
//
// xoshiro256** 1.0 (Blackman and Vigna): a state of four 64-bit words; each call returns
// rotl(s1 * 5, 7) * 9 and then advances the state. The state is seeded from the 64-bit seed
// by SplitMix64 (Steele, Lea and Flood): z += 0x9e3779b97f4a7c15, then the mix
// (z ^ z >> 30) * 0xbf58476d1ce4e5b9, (z ^ z >> 27) * 0x94d049bb133111eb, z ^ z >> 31;
// its first four outputs are s0..s3 (never all zero). A double in [0, 1) is the top 53 bits
// of one output times 2^-53; one in [-1, 1) is twice that minus one, which is exact.
#pragma once

#include <array>
#include <cstdint>

namespace sidereon::ensemble {

class Random {
  public:
    explicit Random(std::uint64_t seed);

    std::uint64_t next();
    double unit();       // [0, 1), a multiple of 2^-53
    double symmetric();  // [-1, 1), a multiple of 2^-52

  private:
    std::array<std::uint64_t, 4> s_{};
};

// One step of SplitMix64 over `state`, returning its output.
std::uint64_t splitMix64(std::uint64_t& state);

}  // namespace sidereon::ensemble
