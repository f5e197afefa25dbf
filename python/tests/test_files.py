# SPDX-License-Identifier: GPL-3.0-or-later
"""Loading and saving: the runner's bytes, its messages, and no input that crashes."""

import gc
import os
import random

import numpy as np
import pytest

import sidereon
from conftest import CORPUS, EXAMPLES, example

EXAMPLE_FILES = sorted(EXAMPLES.glob("*.pla"))


def same_table(a, b):
    """Every field of every slot the same bits."""
    return all(a[name].tobytes() == b[name].tobytes() for name in a.dtype.names)


@pytest.mark.parametrize("path", EXAMPLE_FILES, ids=lambda p: p.stem)
def test_save_is_the_runners_bytes(path, runner, tmp_path):
    # Zero ticks: what the runner's load and save make of the file, merges included.
    runner("--steps", 0, "--out", tmp_path / "runner.pla", path)
    sidereon.load(path).save(tmp_path / "module.pla")
    assert (tmp_path / "module.pla").read_bytes() == (tmp_path / "runner.pla").read_bytes()


@pytest.mark.parametrize("name", sidereon.presets())
def test_preset_is_its_example_file(name, tmp_path):
    sim = sidereon.preset(name)
    sim.save(tmp_path / "p.pla")
    assert (tmp_path / "p.pla").read_bytes() == example(name).read_bytes()


def test_presets_are_the_six():
    assert sidereon.presets() == ["one-body", "two-orbiting", "lagrange", "four-orbiting",
                                  "one-around-heavy", "two-around-heavy"]
    with pytest.raises(ValueError, match="preset: must be one of one-body"):
        sidereon.preset("three-body")


@pytest.mark.parametrize("n,seed", [(1, 0), (10, 7), (100, 2**64 - 1)])
def test_random_system_is_the_runners(n, seed, runner, tmp_path):
    runner("--random", n, "--seed", seed, "--steps", 0, "--out", tmp_path / "runner.pla")
    sim = sidereon.random_system(n, seed=seed)
    sim.save(tmp_path / "module.pla")
    assert sim.body_count == n
    assert (tmp_path / "module.pla").read_bytes() == (tmp_path / "runner.pla").read_bytes()


def test_perturbed_load_is_the_runners(runner, tmp_path):
    path = example("four-orbiting")
    runner("--perturb", 0.01, "--seed", 5, "--steps", 0, "--out", tmp_path / "r.pla", path)
    sidereon.load(path, perturb=0.01, seed=5).save(tmp_path / "m.pla")
    assert (tmp_path / "m.pla").read_bytes() == (tmp_path / "r.pla").read_bytes()


def test_file_errors_are_oserrors_with_the_runners_messages(runner, tmp_path):
    short = tmp_path / "short.pla"
    short.write_bytes(example("two-orbiting").read_bytes()[:100])
    cases = [
        (tmp_path / "missing.pla", "cannot open the system file (No such file or directory)"),
        (tmp_path, "not a regular file"),
        (short, "the system file ends inside a record (record 2)"),
    ]
    for path, message in cases:
        done = runner(path, check=False)
        assert message in done.stderr
        with pytest.raises(OSError, match=message.replace("(", r"\(").replace(")", r"\)")):
            sidereon.load(path)
    with pytest.raises(OSError, match="cannot open the settings file"):
        sidereon.load(example("one-body"), settings=tmp_path / "none.cng")
    with pytest.raises(OSError, match="cannot open the settings file"):
        sidereon.load_settings(tmp_path / "none.cng")


@pytest.mark.parametrize("call,message", [
    (lambda: sidereon.load(example("one-body"), kappa=float("nan")), "kappa: needs a number"),
    (lambda: sidereon.load(example("one-body"), kappa="big"), "kappa: needs a number"),
    (lambda: sidereon.load(example("one-body"), kappa=10**400), "kappa: needs a number"),
    (lambda: sidereon.load(example("one-body"), kappa=True), "kappa: needs a number"),
    (lambda: sidereon.load(example("one-body"), accuracy=0), "accuracy: needs a whole number of 1 or more"),
    (lambda: sidereon.load(example("one-body"), accuracy=2**31), "accuracy: needs a whole number of 1 or more"),
    (lambda: sidereon.load(example("one-body"), accuracy=1.5), "accuracy: needs a whole number"),
    (lambda: sidereon.load(example("one-body"), method="rk4"), "method: must be one of euler, leapfrog, pefrl, ias15"),
    (lambda: sidereon.load(example("one-body"), perturb=2.0), "perturb: needs a number from 0 to 1"),
    (lambda: sidereon.random_system(0), "n: needs a number of bodies from 1 to 100"),
    (lambda: sidereon.random_system(101), "n: needs a number of bodies from 1 to 100"),
    (lambda: sidereon.random_system(5, seed=-1), "seed: needs a whole number from 0 to 18446744073709551615"),
    (lambda: sidereon.random_system(5, seed=2**64), "seed: needs a whole number from 0 to 18446744073709551615"),
    (lambda: sidereon.random_system(5, kappa=0.0), "Kappa"),
])
def test_bad_values_are_valueerrors(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_numpy_scalars_are_numbers(tmp_path):
    a = sidereon.random_system(np.int32(6), seed=np.uint64(3), kappa=np.float32(2.5e7),
                               accuracy=np.int64(400))
    b = sidereon.random_system(6, seed=3, kappa=float(np.float32(2.5e7)), accuracy=400)
    a.run(np.int16(50), every=np.uint8(5))
    b.run(50, every=5)
    a.save(tmp_path / "a.pla")
    b.save(tmp_path / "b.pla")
    assert (tmp_path / "a.pla").read_bytes() == (tmp_path / "b.pla").read_bytes()


def test_save_into_a_missing_folder_is_an_oserror_and_keeps_nothing(tmp_path):
    sim = sidereon.preset("two-orbiting")
    with pytest.raises(OSError, match="no system file named"):
        sim.save("")
    with pytest.raises(OSError, match="system file"):
        sim.save(tmp_path / "no" / "such.pla")
    assert not (tmp_path / "no").exists()


def test_settings_file_as_the_runner_takes_it(tmp_path):
    nt = sidereon.load_settings(CORPUS / "settings" / "nt_defaults")
    assert (nt.kappa, nt.accuracy) == (10000000.0, 300)
    sim = sidereon.load(example("two-orbiting"), settings=CORPUS / "settings" / "win9x_defaults")
    win9x = sidereon.load_settings(CORPUS / "settings" / "win9x_defaults")
    assert sim.accuracy == win9x.accuracy != nt.accuracy
    assert sim.merge_on_collision == win9x.merge_on_collision
    # Two records: the last one is what stays in effect.
    two = sidereon.load_settings(CORPUS / "settings" / "two_records")
    last = tmp_path / "last.cng"
    last.write_bytes((CORPUS / "settings" / "two_records").read_bytes()[80:])
    assert repr(two) == repr(sidereon.load_settings(last))
    with pytest.raises(OSError, match="ends inside a record"):
        sidereon.load_settings(CORPUS / "settings" / "partial_second")


@pytest.mark.parametrize("path", sorted((CORPUS / "system").iterdir()), ids=lambda p: p.name)
def test_fuzz_corpus_loads_or_fails_cleanly(path, runner):
    done = runner("--steps", 3, path, check=False)
    try:
        sim = sidereon.load(path)
    except OSError as error:
        assert done.returncode == 2 and str(error) in done.stderr
        return
    assert done.returncode == 0
    sim.run(3)
    assert sim.body_count >= 0


@pytest.mark.parametrize("path", sorted((CORPUS / "settings").iterdir()), ids=lambda p: p.name)
def test_settings_corpus_loads_or_fails_cleanly(path):
    try:
        settings = sidereon.load_settings(path)
    except OSError:
        return
    assert settings.accuracy >= 1


def test_random_bytes_never_crash(tmp_path):
    # Records cut anywhere, with values of every kind: each loads or is refused.
    rng = random.Random(29)
    pieces = [f.read_bytes() for f in EXAMPLE_FILES]
    for i in range(200):
        data = bytearray(rng.choice(pieces))
        for _ in range(rng.randrange(1, 8)):
            if data:
                data[rng.randrange(len(data))] = rng.randrange(256)
        data = data[: rng.randrange(len(data) + 1)]
        path = tmp_path / f"{i}.pla"
        path.write_bytes(bytes(data))
        try:
            sim = sidereon.load(path)
        except OSError:
            continue
        sim.run(2)


def test_bodies_are_a_read_only_view_that_keeps_the_simulation():
    sim = sidereon.preset("two-orbiting")
    first, second = sim.bodies, sim.bodies
    assert np.shares_memory(first, second)
    assert first.shape == (sidereon.MAX_BODIES,)
    assert first["active"].sum() == 2 and not first["active"][2:].any()
    with pytest.raises(ValueError):
        first["x"][0] = 1.0
    with pytest.raises(ValueError):
        first.flags.writeable = True
    before = first["x"][0]
    sim.step()
    assert first["x"][0] != before  # the same memory, ticked
    x = first["x"]
    del sim, first, second
    gc.collect()
    assert np.isfinite(x[:2]).all() and x[0] < 0 < x[1]


def test_set_bodies_keeps_the_loads_checks():
    sim = sidereon.preset("four-orbiting")
    table = sim.bodies.copy()
    table["mass"][table["active"]] *= 2
    sim.set_bodies(table)
    assert (sim.bodies["mass"][:4] == 2).all() and sim.body_count == 4
    assert (sim.bodies["color"][:4] == table["color"][:4]).all()
    kept = sim.bodies.copy()
    bad = [
        (dict(x=[0.0], y=[0.0], vx=[0.0], vy=[0.0], mass=[-1.0]), "negative mass"),
        (dict(x=[np.nan], y=[0.0], vx=[0.0], vy=[0.0], mass=[1.0]), "not a number"),
        (dict(x=[0.0, np.inf], y=[0.0, 0], vx=[0.0, 0], vy=[0.0, 0], mass=[1.0, 1]), r"\(record 2\)"),
        (dict(x=np.arange(101.0) * 100, y=np.zeros(101), vx=np.zeros(101), vy=np.zeros(101),
              mass=np.ones(101)), "Nelze dále přidávat planety"),
        (dict(x=[0.0], y=[0.0], vx=[0.0], mass=[1.0]), "no column 'vy'"),
        (dict(x=[[0.0, 1.0]], y=[[0.0, 1.0]], vx=[[0.0, 0.0]], vy=[[0.0, 0.0]],
              mass=[[1.0, 1.0]]), "x needs one value per body, in one dimension"),
        (dict(x=[0.0, 1.0], y=[0.0], vx=[0.0], vy=[0.0], mass=[1.0]), "one value per body"),
    ]
    for bodies, message in bad:
        with pytest.raises(ValueError, match=message):
            sim.set_bodies(bodies)
        assert same_table(sim.bodies, kept)


def test_set_bodies_merges_touching_bodies_as_a_load():
    sim = sidereon.Simulation()
    assert sim.merge_on_collision
    sim.set_bodies(dict(x=[0.0, 1.0, 500.0], y=[0.0, 0.0, 0.0], vx=[0.0] * 3, vy=[0.0] * 3,
                        mass=[1.0, 3.0, 1.0]))
    assert sim.body_count == 2
    merged = sim.bodies[sim.bodies["active"]]
    assert sorted(merged["mass"]) == [1.0, 4.0]


def test_add_and_remove_body_with_the_dialogs_checks():
    sim = sidereon.preset("two-orbiting")
    assert sim.add_body(0.0, 300.0, 10.0, 0.0, 2.0, color=0x00FF00) == 3
    assert sim.bodies[2]["mass"] == 2.0 and sim.bodies[2]["color"] == 0x00FF00
    for args in [(0, 0, 0, 0, 0.0), (0, 0, 0, 0, -1.0), (float("inf"), 0, 0, 0, 1.0)]:
        for _ in range(2):  # refused again, although said once before
            with pytest.raises(ValueError, match="Některý z parametrů je neplatný"):
                sim.add_body(*args)
    with pytest.raises(ValueError, match="color"):
        sim.add_body(0, 0, 0, 0, 1.0, color=-1)
    assert sim.body_count == 3
    sim.remove_body(2)
    assert sim.body_count == 2 and not sim.bodies[1]["active"]
    for slot in (2, 0, 101, -5):
        with pytest.raises(ValueError, match="holds no body"):
            sim.remove_body(slot)
    full = sidereon.random_system(100)
    with pytest.raises(ValueError, match="Nelze dále přidávat planety"):
        full.add_body(1e6, 1e6, 0, 0, 1.0)
    assert full.body_count == 100
