# SPDX-License-Identifier: GPL-3.0-or-later
"""What Python adds to a run: the module against sidereon-run, and a step call's cost.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_module.py build/bin/sidereon-run

Prints min / median / max of each figure over several repetitions (the machine may be
shared, so the spread matters as much as the median):
- ticks per second of 10^5 ticks of 100 random bodies, sidereon-run against sim.run (no
  trace rows but the last) and their ratio, taken pairwise;
- the same run with a trace row every tick;
- a sim.step() call at 10 bodies against the tick itself (step(n) inside C++);
- reading sim.bodies (a view, no copy) against copying it.
"""

import re
import statistics
import subprocess
import sys
import time

import numpy as np

import sidereon

TICKS = 10**5
ROUNDS = 5


def spread(values, unit, scale=1.0):
    v = sorted(x * scale for x in values)
    return f"min {v[0]:.4g}  median {statistics.median(v):.4g}  max {v[-1]:.4g} {unit}"


# A time step small enough that no bodies meet or merge while they are timed.
ACCURACY = 10**7


def runner_rate(program):
    out = subprocess.run([program, "--random", "100", "--seed", "1", "--accuracy", str(ACCURACY),
                          "--steps", str(TICKS)],
                         capture_output=True, text=True, check=True).stdout
    return float(re.search(r"steps_per_second=(\d+)", out).group(1))


def module_rate(every):
    sim = sidereon.random_system(100, seed=1, accuracy=ACCURACY)
    start = time.perf_counter()
    sim.run(TICKS, every=every)
    elapsed = time.perf_counter() - start
    assert sim.body_count == 100
    return TICKS / elapsed


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bin/sidereon-run"
    runner, module, ratio, traced = [], [], [], []
    for _ in range(ROUNDS):
        r = runner_rate(program)
        m = module_rate(TICKS)
        runner.append(r)
        module.append(m)
        ratio.append(m / r)
        traced.append(module_rate(1))
    print("100 bodies, 10^5 ticks, ticks per second:")
    print("  sidereon-run       ", spread(runner, "ticks/s"))
    print("  sim.run            ", spread(module, "ticks/s"))
    print("  sim.run / runner   ", spread(ratio, ""))
    print("  sim.run, every=1   ", spread(traced, "ticks/s"))

    sim = sidereon.random_system(10, seed=1, accuracy=ACCURACY)
    step = sim.step
    calls, ticks = [], []
    for _ in range(ROUNDS):
        n = 200000
        start = time.perf_counter()
        step(n)
        ticks.append((time.perf_counter() - start) / n)
        start = time.perf_counter()
        for _ in range(n):
            step()
        calls.append((time.perf_counter() - start) / n)
    assert sim.body_count == 10
    print("10 bodies, one tick:")
    print("  the tick (step(n))  ", spread(ticks, "us", 1e6))
    print("  a sim.step() call   ", spread(calls, "us", 1e6))
    print("  the call's overhead ", spread([c - t for c, t in zip(calls, ticks)], "us", 1e6))

    sim = sidereon.random_system(100, seed=1)
    views, copies = [], []
    for _ in range(ROUNDS):
        n = 100000
        start = time.perf_counter()
        for _ in range(n):
            sim.bodies
        views.append((time.perf_counter() - start) / n)
        start = time.perf_counter()
        for _ in range(n // 10):
            sim.bodies.copy()
        copies.append((time.perf_counter() - start) / (n // 10))
    assert np.shares_memory(sim.bodies, sim.bodies)
    print("sim.bodies (100 slots):")
    print("  the view            ", spread(views, "us", 1e6))
    print("  a copy of it        ", spread(copies, "us", 1e6))


if __name__ == "__main__":
    main()
