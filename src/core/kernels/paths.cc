// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/kernels/paths.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "core/kernels/kernels.h"

namespace sidereon {

namespace {

// Decides which kernel set the process runs and keeps that choice in one shared pair of atomics.
// The first use seeds the pair from the environment or, failing that, from the widest path the
// processor supports; useTickPath can replace it later. The lookup here yields null for a path the
// build does not hold, so support is checked before its result is stored. The contact screen packs
// the active bodies and passes them to whichever set is current.
const kernels::KernelSet* kernelsOf(TickPath path) {
    switch (path) {
        case TickPath::Plain:
            return &kernels::kPlainKernels;
#if defined(__x86_64__)
        case TickPath::Sse2:
            return &kernels::kSse2Kernels;
        case TickPath::Avx2:
            return &kernels::kAvx2Kernels;
#else
        default:
            break;
#endif
    }
    return nullptr;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// SIDEREON_TICK_PATH=plain|sse2|avx2 picks a path for a whole run (to time one path of the
// runner); an unknown or unsupported name leaves the widest supported path.
TickPath startingPath() {
    if (const char* wanted = std::getenv("SIDEREON_TICK_PATH")) {
        for (TickPath p : kAllTickPaths) {
            // Support is tested along with the name, so the result has a kernel set: asking for
            // avx2 on a processor without it matches no entry and falls through to the best path.
            if (sameNameIgnoringCase(wanted, tickPathName(p)) && tickPathSupported(p)) {
                return p;
            }
        }
    }
    return bestTickPath();
}

struct ActivePath {
    std::atomic<TickPath> path;
    std::atomic<const kernels::KernelSet*> set;

    // Fields are initialised in declaration order, so path already holds its value when set is
    // looked up from it; declaring them the other way round would read path too early.
    ActivePath() : path(startingPath()), set(kernelsOf(path.load())) {}
};

// Chosen once, on first use.
ActivePath& active() {
    static ActivePath a;
    return a;
}

}  // namespace

const char* tickPathName(TickPath path) {
    switch (path) {
        case TickPath::Plain:
            return "plain";
        case TickPath::Sse2:
            return "SSE2";
        case TickPath::Avx2:
            return "AVX2";
    }
    return "?";
}

bool tickPathSupported(TickPath path) {
    switch (path) {
        case TickPath::Plain:
            return true;
#if defined(__x86_64__)
        case TickPath::Sse2:
            __builtin_cpu_init();  // in case this runs before the run-time library has done it
            return __builtin_cpu_supports("sse2");
        case TickPath::Avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
#else
        default:
            return false;
#endif
    }
    return false;
}

TickPath bestTickPath() {
    for (TickPath p : {TickPath::Avx2, TickPath::Sse2}) {
        if (tickPathSupported(p)) {
            return p;
        }
    }
    return TickPath::Plain;
}

TickPath activeTickPath() {
    return active().path.load(std::memory_order_relaxed);
}

bool useTickPath(TickPath path) {
    if (!tickPathSupported(path)) {
        return false;
    }
    ActivePath& a = active();
    a.set.store(kernelsOf(path), std::memory_order_relaxed);
    a.path.store(path, std::memory_order_relaxed);
    return true;
}

const kernels::KernelSet& kernels::activeKernels() {
    return *active().set.load(std::memory_order_relaxed);
}

bool anyPairMayTouch(const BodyTable& table) {
    kernels::PackedDiscs discs;
    int n = 0;
    for (int s = 1; s <= kMaxBodies; ++s) {
        const Body& b = table.at(s);
        // Active bodies are packed without gaps: slots 2, 5 and 9 become indices 0, 1 and 2, with
        // n ending at 3.
        if (b.Active) {
            discs.x[n] = b.X;
            discs.y[n] = b.Y;
            discs.size[n] = b.Size;
            ++n;
        }
    }
    if (n < 2) {
        return false;
    }
    // Zeroes the entries just past the last body, so a load several doubles wide that starts at a
    // late index reads zeros there: with n = 3, a two-wide load at index 2 also takes index 3.
    for (int k = n; k < n + kernels::kLaneSlack; ++k) {
        discs.x[k] = discs.y[k] = discs.size[k] = 0.0;
    }
    discs.count = n;
    return kernels::activeKernels().mayTouch(discs);
}

}  // namespace sidereon
