// SPDX-License-Identifier: GPL-3.0-or-later
#include "ensemble/random.h"

namespace sidereon::ensemble {

namespace {

// Produces a seeded stream of 64-bit words and scales them to doubles. The constructor fills the
// four state words, next() steps them, and unit() and symmetric() each use up one step per number.
// rotl needs k from 1 to 63, since a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

std::uint64_t splitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Random::Random(std::uint64_t seed) {
    std::uint64_t state = seed;
    for (std::uint64_t& word : s_) {
        word = splitMix64(state);
    }
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    // The order matters: the two lines after these read the new s_[2] and s_[3].
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Random::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::symmetric() {
    return 2.0 * unit() - 1.0;
}

}  // namespace sidereon::ensemble
