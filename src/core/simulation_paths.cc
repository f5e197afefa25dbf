/*
 * Picks which set of simulation kernels runs, by what the processor supports, and hands it to
 * callers. The choice is made on first use and kept in one process-wide object, which useTickPath
 * can switch later and activeKernels reads. The touch test at the end packs the active bodies and
 * passes them to the chosen set.
 */
#include "core/simulation_paths.h"

#include <atomic>

#include "core/simulation_kernels.h"

namespace sidereon {

namespace {

// Null for a path this architecture has no kernels for. activeKernels dereferences the stored
// result, so a path must pass tickPathSupported before it is stored.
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

// Members are initialised in declaration order: path must stay ahead of set, whose initialiser
// reads it.
struct ActivePath {
    std::atomic<TickPath> path;
    std::atomic<const kernels::KernelSet*> set;

    ActivePath() : path(bestTickPath()), set(kernelsOf(path.load())) {}
};

// Chosen once, on first use.
ActivePath& active() {
    // The language runs this initialisation once, even when several threads arrive together.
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
            return __builtin_cpu_supports("sse2");
        case TickPath::Avx2:
            return __builtin_cpu_supports("avx2");
#else
        default:
            return false;
#endif
    }
    return false;
}

TickPath bestTickPath() {
    // Widest first, since the first supported path wins.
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

// An unsupported path is refused before anything is stored, leaving the current choice in force.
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
    // Entries past the last body get defined values for kernels that load beyond count. With every
    // slot active these are n = kMaxBodies onwards, so the arrays need kLaneSlack extra places.
    for (int k = n; k < n + kernels::kLaneSlack; ++k) {
        discs.x[k] = discs.y[k] = discs.size[k] = 0.0;
    }
    discs.count = n;
    return kernels::activeKernels().mayTouch(discs);
}

}  // namespace sidereon
