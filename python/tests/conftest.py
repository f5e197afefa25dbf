# SPDX-License-Identifier: GPL-3.0-or-later
"""What the module's tests share: the runner built beside it, the repository's files."""

import os
import pathlib
import subprocess

import pytest

# Imported here, before any test, so that a module that cannot be imported fails the run.
import sidereon  # noqa: F401

SOURCE = pathlib.Path(os.environ.get("SIDEREON_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
EXAMPLES = SOURCE / "data" / "examples"
CORPUS = SOURCE / "fuzz" / "corpus"


def _required(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run the tests through CTest")
    return value


@pytest.fixture(scope="session")
def runner():
    """The sidereon-run of this build, as a function of its arguments (checked)."""
    program = _required("SIDEREON_RUN")
    if not os.access(program, os.X_OK):
        pytest.fail(f"{program}: the runner is not built")

    def run(*args, check=True):
        done = subprocess.run([program, *map(str, args)], capture_output=True, text=True)
        if check and done.returncode != 0:
            raise AssertionError(f"sidereon-run {args} failed: {done.stderr}")
        return done

    return run


@pytest.fixture(scope="session")
def artifacts():
    """build/artifacts, where pictures go to be looked at."""
    folder = pathlib.Path(_required("SIDEREON_ARTIFACTS_DIR"))
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def example(name):
    """One of the example systems installed with the program."""
    return EXAMPLES / f"{name}.pla"
