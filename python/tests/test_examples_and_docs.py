# SPDX-License-Identifier: GPL-3.0-or-later
"""The README's worked examples run as they are, and the module documents every name."""

import ast
import inspect
import os
import pathlib
import pydoc
import struct
import subprocess
import sys

import sidereon
from conftest import SOURCE

EXAMPLES = SOURCE / "python" / "examples"


def run_example(name, *args, cwd):
    done = subprocess.run([sys.executable, str(EXAMPLES / name), *map(str, args)], cwd=cwd,
                          capture_output=True, text=True, env=dict(os.environ), timeout=300)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_energy_error_example_plots_each_method(artifacts, tmp_path):
    picture = artifacts / "energy_error.png"
    picture.unlink(missing_ok=True)
    out = run_example("energy_error.py", picture, cwd=tmp_path)
    errors = {}
    for line in out.splitlines():
        if "largest relative energy error" in line:
            method, _, value = line.partition(":")
            errors[method.strip()] = float(value.split()[-1])
    assert list(errors) == list(sidereon.METHODS)
    # Each method keeps the orbit's energy better than the one of lower order.
    assert errors["euler"] > errors["leapfrog"] > errors["pefrl"] > errors["ias15"]
    assert errors["ias15"] < 1e-12
    data = picture.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    assert struct.unpack(">II", data[16:24]) == (800, 500)
    assert len(data) > 20000  # four curves, axes and labels, not an empty frame


def test_eccentricity_sweep_example_prints_its_table(tmp_path):
    out = run_example("eccentricity_sweep.py", cwd=tmp_path)
    lines = out.splitlines()
    assert lines[0].split() == ["eccentricity", "method", "steps", "energy", "drift", "status"]
    rows = [line.split() for line in lines[1:]]
    assert len(rows) == 10 and all(r[-1] == "ok" for r in rows)
    assert [float(r[0]) for r in rows[::2]] == [0.0, 0.2, 0.4, 0.6, 0.8]
    assert all(abs(float(r[3])) < 1e-12 for r in rows if r[1] == "ias15")


def public(obj):
    return [n for n in dir(obj) if not n.startswith("_")]


def test_every_function_and_class_has_a_docstring():
    assert sidereon.__doc__ and "sidereon-run" in sidereon.__doc__
    for name in sidereon.__all__:
        value = getattr(sidereon, name)
        if callable(value):
            assert inspect.getdoc(value), name
    for cls in (sidereon.Simulation, sidereon.Trace, sidereon.Settings):
        for name in public(cls):
            assert inspect.getdoc(getattr(cls, name)), f"{cls.__name__}.{name}"
    text = pydoc.render_doc(sidereon.Simulation, renderer=pydoc.plaintext)
    for words in ("run(self", "steps", "set_bodies", "bodies", "read-only", "sidereon-run"):
        assert words in text, words


def test_the_stub_names_everything_the_module_has():
    stub = ast.parse((SOURCE / "python" / "sidereon" / "__init__.pyi").read_text())
    top, members = set(), {}
    for node in stub.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            top.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            top.add(node.target.id)
        if isinstance(node, ast.ClassDef):
            members[node.name] = {n.name if isinstance(n, ast.FunctionDef) else n.target.id
                                  for n in node.body
                                  if isinstance(n, (ast.FunctionDef, ast.AnnAssign))}
    assert set(sidereon.__all__) <= top
    for cls in (sidereon.Simulation, sidereon.Trace, sidereon.Settings):
        assert set(public(cls)) <= members[cls.__name__], cls.__name__
