# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs: the runner's very bits under every method, the trace's marks, the stats, threads."""

import csv
import threading
import time

import numpy as np
import pytest

import sidereon
from conftest import example

# Systems that exercise the step's paths: a plain orbit, a close pair (the variable step),
# three bodies, and a random system whose bodies collide and merge.
SYSTEMS = ["two-orbiting", "close-binary", "figure-eight", "planet-with-moons"]


def runner_trace(path):
    """The runner's trace file as {step: {slot: (x, y, vx, vy, mass)}}, the texts read back."""
    rows = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            values = tuple(float(row[k]) for k in ("x", "y", "vx", "vy", "mass"))
            rows.setdefault(int(row["step"]), {})[int(row["slot"])] = values
    return rows


def module_trace(trace):
    rows = {}
    for r, step in enumerate(trace.step):
        rows[int(step)] = {
            int(slot): (trace.x[r, c], trace.y[r, c], trace.vx[r, c], trace.vy[r, c],
                        trace.mass[r, c])
            for c, slot in enumerate(trace.slot) if trace.active[r, c]
        }
    return rows


def bits(values):
    return [np.float64(v).tobytes() for v in values]


def same_trace(ours, theirs):
    assert ours.keys() == theirs.keys()
    for step in ours:
        assert ours[step].keys() == theirs[step].keys(), step
        for slot in ours[step]:
            assert bits(ours[step][slot]) == bits(theirs[step][slot]), (step, slot)


@pytest.mark.parametrize("method", sidereon.METHODS)
@pytest.mark.parametrize("system", SYSTEMS)
def test_run_is_the_runners_bits(system, method, runner, tmp_path):
    path = example(system)
    steps, every = 600, 7
    runner("--steps", steps, "--every", every, "--method", method, "--trace",
           tmp_path / "t.csv", "--stats", tmp_path / "s.csv", "--out", tmp_path / "r.pla", path)
    sim = sidereon.load(path, method=method)
    trace = sim.run(steps, every=every)
    sim.save(tmp_path / "m.pla")
    assert (tmp_path / "m.pla").read_bytes() == (tmp_path / "r.pla").read_bytes()
    same_trace(module_trace(trace), runner_trace(tmp_path / "t.csv"))
    with open(tmp_path / "s.csv", newline="") as f:
        last = list(csv.DictReader(f))[-1]
    stats = sim.stats()
    assert list(stats) == sidereon.STATS_COLUMNS.split(",")
    assert stats["step"] == int(last["step"]) == steps
    for name in list(stats)[1:]:
        assert np.float64(stats[name]).tobytes() == np.float64(float(last[name])).tobytes(), name


@pytest.mark.parametrize("method", sidereon.METHODS)
def test_random_merging_system_is_the_runners_bits(method, runner, tmp_path):
    # Eighty bodies, Kappa raised: pairs meet and merge, into slots of their own.
    args = ["--random", 80, "--seed", 5, "--kappa", 1e8, "--steps", 3000, "--every", 10]
    runner(*args, "--method", method, "--trace", tmp_path / "t.csv", "--out", tmp_path / "r.pla")
    sim = sidereon.random_system(80, seed=5, kappa=1e8, method=method)
    trace = sim.run(3000, every=10)
    sim.save(tmp_path / "m.pla")
    assert (tmp_path / "m.pla").read_bytes() == (tmp_path / "r.pla").read_bytes()
    same_trace(module_trace(trace), runner_trace(tmp_path / "t.csv"))
    assert sim.body_count < 80 and len(trace.slot) > 80, "no merge: the test would not see the marks"


def test_merged_and_vanished_slots_are_marked_not_dropped():
    sim = sidereon.Simulation()
    # Two bodies falling together from rest, and one far away.
    sim.set_bodies(dict(x=[-30.0, 30.0, 5000.0], y=[0.0] * 3, vx=[0.0] * 3, vy=[0.0] * 3,
                        mass=[1.0, 1.0, 1.0]))
    trace = sim.run(2000, every=10)
    assert list(trace.slot[:3]) == [1, 2, 3]
    assert trace.active[0].tolist() == [True, True, True] + [False] * (len(trace.slot) - 3)
    gone = ~trace.active[-1, :2]
    assert gone.all(), "the pair should have merged"
    assert np.isnan(trace.x[-1, :2]).all() and np.isnan(trace.mass[-1, :2]).all()
    # The merged body stands in a slot of its own, absent (NaN) before the merge.
    assert len(trace.slot) == 4 and trace.slot[3] == 4
    assert trace.mass[-1, 3] == 2.0 and not trace.active[0, 3] and np.isnan(trace.x[0, 3])
    first = np.argmax(trace.active[:, 3])
    assert not trace.active[first, :2].any()
    assert trace.active[:, 2].all()
    assert np.diff(trace.time).min() > 0 and trace.time[-1] == sim.time


def test_runs_continue_where_they_stopped():
    whole = sidereon.preset("lagrange", method="leapfrog")
    whole.run(300)
    pieces = sidereon.preset("lagrange", method="leapfrog")
    pieces.run(100)
    pieces.step(150)
    for _ in range(50):
        pieces.step()
    assert pieces.steps == whole.steps == 300
    assert pieces.time == whole.time
    assert pieces.bodies.tobytes() == whole.bodies.tobytes()


def test_trace_rows_follow_every():
    sim = sidereon.preset("two-orbiting")
    trace = sim.run(25, every=10)
    assert trace.step.tolist() == [10, 20] and len(trace) == 2
    assert trace.x.shape == (2, 2) and trace.x.dtype == np.float64
    assert len(sim.run(0)) == 0
    with pytest.raises(ValueError, match="every: needs a whole number of 1 or more"):
        sim.run(10, every=0)
    with pytest.raises(ValueError, match="steps: needs a whole number of 0 or more"):
        sim.run(-1)
    with pytest.raises(ValueError, match="n: needs a whole number of 0 or more"):
        sim.step(-3)
    assert sim.steps == 25


@pytest.mark.parametrize("setting,value,option", [
    ("kappa", 2.5e7, "--kappa"),
    ("accuracy", 1000, "--accuracy"),
    ("method", "pefrl", "--method"),
])
def test_settings_set_before_a_run_are_the_runners_options(setting, value, option, runner,
                                                           tmp_path):
    path = example("one-around-heavy")
    runner(option, value, "--steps", 500, "--out", tmp_path / "r.pla", path)
    sim = sidereon.load(path)
    setattr(sim, setting, value)
    assert getattr(sim, setting) == value
    sim.run(500)
    sim.save(tmp_path / "m.pla")
    assert (tmp_path / "m.pla").read_bytes() == (tmp_path / "r.pla").read_bytes()


def test_bad_settings_are_refused_and_change_nothing():
    sim = sidereon.preset("two-orbiting")
    for setting, value, message in [("kappa", float("inf"), "kappa: needs a number"),
                                    ("accuracy", 0, "accuracy: needs a whole number of 1"),
                                    ("method", "verlet", "method: must be one of")]:
        before = getattr(sim, setting)
        with pytest.raises(ValueError, match=message):
            setattr(sim, setting, value)
        assert getattr(sim, setting) == before
    with pytest.raises(AttributeError):
        sim.merge_on_collision = False


def test_a_run_releases_the_gil_and_a_second_caller_is_refused():
    sim = sidereon.random_system(60, seed=1)
    done = threading.Event()

    def run():
        sim.run(60000, every=60000)
        done.set()

    worker = threading.Thread(target=run)
    worker.start()
    spins = 0
    refused = False
    while not done.is_set():
        spins += 1  # Python runs here while the ticks run in C++
        if sim.steps > 0 and not refused:
            with pytest.raises(RuntimeError, match="busy in another thread"):
                sim.step()
            refused = True
        time.sleep(0.001)
    worker.join()
    assert refused and spins > 10
    assert sim.steps == 60000


def test_ctrl_c_stops_a_long_run_after_a_tick(tmp_path):
    import os
    import signal
    import subprocess
    import sys

    child = subprocess.Popen([sys.executable, "-c", """
import sidereon
sim = sidereon.random_system(100, seed=1, accuracy=10**7)
print("ready", flush=True)
try:
    sim.run(10**9, every=10**9)
except KeyboardInterrupt:
    print("stopped", sim.steps, flush=True)
    sim.step()
    print("after", sim.steps, flush=True)
"""], stdout=subprocess.PIPE, text=True, env=dict(os.environ))
    assert child.stdout.readline() == "ready\n"
    time.sleep(0.5)
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=60)
    lines = out.split()
    assert lines[0] == "stopped" and lines[2] == "after", out
    stopped = int(lines[1])
    assert 0 < stopped < 10**9 and int(lines[3]) == stopped + 1


def test_vanished_slots_are_marked_and_match_the_runner(runner, tmp_path):
    # The standard settings with "annihilate" in place of "merge" (bytes 64 and 65 of the
    # record), and a pair that falls together.
    from conftest import CORPUS

    record = bytearray((CORPUS / "settings" / "nt_defaults").read_bytes())
    record[64], record[65] = 0, 1
    settings = tmp_path / "vanish.cng"
    settings.write_bytes(bytes(record))
    sim = sidereon.Simulation(settings=settings)
    assert sim.annihilate_on_collision and not sim.merge_on_collision
    sim.set_bodies(dict(x=[-30.0, 30.0, 5000.0], y=[0.0] * 3, vx=[0.0] * 3, vy=[0.0] * 3,
                        mass=[1.0, 1.0, 1.0]))
    sim.save(tmp_path / "start.pla")
    trace = sim.run(2000, every=10)
    assert trace.slot.tolist() == [1, 2, 3] and sim.body_count == 1
    assert trace.active[0].all() and not trace.active[-1, :2].any() and trace.active[-1, 2]
    assert np.isnan(trace.vx[-1, :2]).all()
    runner("--settings", settings, "--steps", 2000, "--every", 10, "--trace", tmp_path / "t.csv",
           "--out", tmp_path / "r.pla", tmp_path / "start.pla")
    same = sidereon.load(tmp_path / "start.pla", settings=settings)
    same_trace(module_trace(same.run(2000, every=10)), runner_trace(tmp_path / "t.csv"))
    same.save(tmp_path / "m.pla")
    assert (tmp_path / "m.pla").read_bytes() == (tmp_path / "r.pla").read_bytes()


@pytest.fixture
def falling_pair(tmp_path):
    # Two point masses at rest that fall into each other with merging and annihilation off:
    # IAS15 cannot advance time past their meeting, so from tick 211 every tick is held.
    from conftest import CORPUS

    record = bytearray((CORPUS / "settings" / "nt_defaults").read_bytes())
    record[64], record[65] = 0, 0
    settings = tmp_path / "apart.cng"
    settings.write_bytes(bytes(record))
    sim = sidereon.Simulation(settings=settings, method="ias15", kappa=1e7, accuracy=300)
    sim.set_bodies(dict(x=[-100.0, 100.0], y=[0.0, 0.0], vx=[0.0, 0.0], vy=[0.0, 0.0],
                        mass=[1.0, 1.0]))
    sim.save(tmp_path / "pair.pla")
    return sim, settings, tmp_path / "pair.pla"


@pytest.mark.parametrize("call", ["run", "step", "step1"])
def test_a_held_tick_stops_and_says_so_as_the_runner_does(falling_pair, runner, tmp_path, call):
    sim, settings, system = falling_pair
    with pytest.raises(sidereon.HeldTick) as held:
        if call == "run":
            sim.run(400, every=10)
        elif call == "step":
            sim.step(400)
        else:
            for _ in range(400):
                sim.step()
    assert held.value.tick == 211
    assert "tick 211: Simulation stopped: a body's values would exceed the range" in str(held.value)
    assert isinstance(held.value, RuntimeError)
    assert sim.steps == 211
    if call == "run":
        assert held.value.trace.step.tolist() == list(range(10, 211, 10))
    # The runner stops at the same tick, with its own exit status, and both saved systems agree.
    done = runner("--settings", settings, "--method", "ias15", "--kappa", "1e7", "--accuracy",
                  "300", "--steps", 400, "--out", tmp_path / "r.pla", system, check=False)
    assert done.returncode == 3
    sim.save(tmp_path / "m.pla")
    assert (tmp_path / "m.pla").read_bytes() == (tmp_path / "r.pla").read_bytes()
