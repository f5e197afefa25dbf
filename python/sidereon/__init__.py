# SPDX-License-Identifier: GPL-3.0-or-later
"""Sidereon's model for scripts: the runner's systems, ticks and sweeps, with numpy arrays.

>>> import sidereon
>>> sim = sidereon.preset("two-orbiting", method="pefrl")
>>> trace = sim.run(1000, every=10)      # numpy arrays: trace.x[row, column] ...
>>> sim.stats()["total"]                 # the runner's statistics row

A simulation loaded from a .pla file and run N ticks holds the very bits that
``sidereon-run --steps N`` of that file gives, under every method. Errors are ValueError
for a bad value and OSError for a file, with the runner's messages.
"""

import csv
import io
import math
import numbers
import os
import tempfile

import numpy as np

from ._sidereon import (
    HeldTick,
    MAX_BODIES,
    METHODS,
    STATS_COLUMNS,
    SUMMARY_COLUMNS,
    Settings,
    Simulation,
    Trace,
    __version__,
    _sweep,
    load,
    load_settings,
    preset,
    presets,
    random_system,
)

__all__ = [
    "HeldTick",
    "MAX_BODIES",
    "METHODS",
    "STATS_COLUMNS",
    "SUMMARY_COLUMNS",
    "Settings",
    "Simulation",
    "Trace",
    "load",
    "load_settings",
    "preset",
    "presets",
    "random_system",
    "sweep",
]


def _column(bodies, name, dtype, default=None):
    """One column of a table of bodies, as a one-dimensional numpy array."""
    names = getattr(getattr(bodies, "dtype", None), "names", None)
    if names is not None:
        present = name in names
    else:
        present = name in bodies
    if not present:
        if default is None:
            raise ValueError(f"bodies: no column {name!r}")
        return None
    column = np.ascontiguousarray(np.asarray(bodies[name]), dtype=dtype)
    if column.ndim != 1:
        raise ValueError(f"bodies: {name} needs one value per body, in one dimension")
    return column


def _set_bodies(self, bodies):
    """Replaces the table's bodies, in order, as a load takes a file's records.

    ``bodies`` is a structured array (such as a copy of ``sim.bodies``), a dict of columns or
    a pandas-like table with columns x, y, vx, vy and mass, and optionally color and active
    (rows whose active is False are left out). The load's checks hold: a negative mass or a
    value that is not finite, or more bodies than the table's 100, is a ValueError and the
    table stays as it was. Touching bodies then merge (or vanish) as after a load.
    """
    x = _column(bodies, "x", np.float64)
    y = _column(bodies, "y", np.float64)
    vx = _column(bodies, "vx", np.float64)
    vy = _column(bodies, "vy", np.float64)
    mass = _column(bodies, "mass", np.float64)
    color = _column(bodies, "color", np.int64, default=0)
    if color is None:
        color = np.zeros(len(x), dtype=np.int64)
    if len(color) and (color.min() < 0 or color.max() > 0xFFFFFFFF):
        raise ValueError("bodies: color needs whole numbers from 0 to 4294967295")
    active = _column(bodies, "active", np.bool_, default=True)
    if active is not None:
        if len(active) != len(x):
            raise ValueError("bodies: x, y, vx, vy, mass and color need one value per body")
        x, y, vx, vy, mass, color = (a[active] if len(a) == len(active) else a
                                     for a in (x, y, vx, vy, mass, color))
    self._set_bodies(x, y, vx, vy, mass, color.astype(np.uint32))


Simulation.set_bodies = _set_bodies


def _cell(value, column):
    """A sweep cell's text: empty for None or NaN, the shortest exact text of a real."""
    if value is None:
        return ""
    if isinstance(value, (bool, np.bool_)):
        raise ValueError(f"rows: {column} takes no True or False")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        value = float(value)
        return "" if math.isnan(value) else repr(value)
    if isinstance(value, os.PathLike):
        return os.fspath(value)
    if isinstance(value, str):
        return value
    raise ValueError(f"rows: {column} takes a number, a text or a path, not {type(value).__name__}")


def _records(rows):
    """The rows as a list of mappings: a list of dicts as it is, a pandas-like table by rows."""
    if hasattr(rows, "to_dict") and hasattr(rows, "columns"):
        return rows.to_dict("records")
    records = list(rows)
    for record in records:
        if not hasattr(record, "keys"):
            raise ValueError("rows: each row must be a mapping of column names to cells")
    return records


def sweep(rows, jobs=None, out_dir=None, stats=False, trace=False):
    """Runs one simulation per row on the runner's worker threads and returns the summary.

    ``rows`` is a list of dicts or a pandas-like table with the columns of
    ``sidereon-run --sweep``: system (a .pla path) or random (a number of bodies), and
    settings, method, steps (default 1000), kappa, accuracy, perturb, seed. A missing cell,
    None or NaN takes the default; relative paths are taken from the working folder. ``jobs``
    worker threads (default: the processors this process may use), the GIL released while
    they run. Each row's outputs (NNNN.pla, with ``stats`` and ``trace`` their CSV files),
    summary.csv and run.txt go to ``out_dir``, or to a temporary folder removed afterwards.

    Returns the summary's rows, one dict per row in row order, with the keys of
    ``SUMMARY_COLUMNS`` (energy_drift NaN where there is none). A row that fails has status
    "error" and the runner's message; the other rows still run. ValueError for a table the
    runner would refuse, OSError when out_dir cannot be written.
    """
    records = _records(rows)
    columns = []
    for record in records:
        for key in record.keys():
            if not isinstance(key, str):
                raise ValueError(f"rows: column names must be texts, not {key!r}")
            if key not in columns:
                columns.append(key)
    if not columns:
        columns = ["system"]
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\n")
    writer.writerow(columns)
    for record in records:
        writer.writerow([_cell(record.get(column), column) for column in columns])
    if out_dir is None:
        with tempfile.TemporaryDirectory(prefix="sidereon-sweep-") as folder:
            return _sweep(text.getvalue(), os.getcwd(), folder, jobs, stats, trace)
    return _sweep(text.getvalue(), os.getcwd(), os.fspath(out_dir), jobs, stats, trace)
