// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/body_table.h"

namespace sidereon {

// The arrangements of the step's pair loops. Each gives the very bits of the others; they
// differ in how many bodies they take at a time.
enum class TickPath { Plain, Sse2, Avx2 };

inline constexpr TickPath kAllTickPaths[] = {TickPath::Plain, TickPath::Sse2, TickPath::Avx2};

const char* tickPathName(TickPath path);

// Whether this build has the path and this processor can run it.
bool tickPathSupported(TickPath path);

// The widest supported path: the one the program starts with.
TickPath bestTickPath();

TickPath activeTickPath();

// Makes the step and the contact screen use `path` from now on (tests and benchmarks run each
// in turn). Returns false, changing nothing, where the path is not supported.
bool useTickPath(TickPath path);

// False only when no two active bodies can be in contact; the contact test itself decides
// the rest.
bool anyPairMayTouch(const BodyTable& table);

}  // namespace sidereon
