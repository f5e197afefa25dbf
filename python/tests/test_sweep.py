# SPDX-License-Identifier: GPL-3.0-or-later
"""sidereon.sweep: the runner's sweep over rows from Python, on its worker threads."""

import csv
import os
import threading

import pytest

import sidereon
from conftest import example

ROWS = [
    {"system": str(example("two-orbiting")), "method": "ias15", "steps": 300},
    {"random": 12, "seed": 4, "steps": 200, "method": "pefrl"},
    {"system": example("close-binary"), "kappa": 2.5e7, "accuracy": 600, "steps": 250},
    {"system": str(example("lagrange")), "perturb": 0.001, "seed": 9, "steps": None},
    {"system": "missing.pla", "steps": 10},
    {"system": str(example("one-body")), "method": "rk4"},
]


def write_table(path, rows):
    columns = []
    for row in rows:
        columns += [k for k in row if k not in columns]
    with open(path, "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(columns)
        for row in rows:
            writer.writerow(["" if row.get(c) is None else row[c] for c in columns])


def without_seconds(rows):
    return [{k: v for k, v in row.items() if k != "seconds"} for row in rows]


def test_sweep_is_the_runners(runner, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # where "missing.pla" is looked for, by both
    write_table(tmp_path / "table.csv", ROWS)
    done = runner("--sweep", tmp_path / "table.csv", "--out-dir", tmp_path / "runner",
                  "--jobs", 3, check=False)
    assert done.returncode == 1  # two rows fail
    summary = sidereon.sweep(ROWS, jobs=3, out_dir=tmp_path / "module")
    with open(tmp_path / "runner" / "summary.csv", newline="") as f:
        theirs = list(csv.DictReader(f))
    assert [r["index"] for r in summary] == list(range(len(ROWS)))
    assert list(summary[0]) == sidereon.SUMMARY_COLUMNS.split(",")
    for ours, row in zip(summary, theirs):
        assert ours["status"] == row["status"]
        assert ours["method"] == row["method"] and ours["steps"] == int(row["steps"])
        assert ours["bodies"] == int(row["bodies"])
        assert repr(ours["energy_drift"]) == repr(float(row["energy_drift"]))
        if row["system"].startswith("random"):
            assert ours["system"] == row["system"]
        assert ours["message"].replace(str(tmp_path / "module"), "") == \
            row["message"].replace(str(tmp_path / "runner"), "")
    assert [r["status"] for r in summary] == ["ok"] * 4 + ["error"] * 2
    assert "missing.pla: cannot open the system file" in summary[4]["message"]
    assert "method must be one of euler, leapfrog, pefrl, ias15, not 'rk4'" in summary[5]["message"]
    for i in range(4):
        name = f"{i:04d}.pla"
        assert (tmp_path / "module" / name).read_bytes() == \
            (tmp_path / "runner" / name).read_bytes()
    assert "table_sha256:" in (tmp_path / "module" / "run.txt").read_text()


def test_sweep_rows_run_as_single_runs():
    rows = [{"system": None, "random": 8, "seed": s, "steps": 150, "method": m}
            for s in (1, 2) for m in ("euler", "leapfrog")]
    summary = sidereon.sweep(rows, jobs=2)
    for row, result in zip(rows, summary):
        sim = sidereon.random_system(8, seed=row["seed"], method=row["method"])
        start = sim.stats()["total"]
        sim.run(150, every=150)
        drift = (sim.stats()["total"] - start) / abs(start)
        assert result["status"] == "ok" and result["energy_drift"] == drift


class Table:
    """A table as pandas shows one: columns, and its rows as records."""

    def __init__(self, columns):
        self.columns = list(columns)
        self._columns = columns

    def to_dict(self, orient):
        assert orient == "records"
        n = len(next(iter(self._columns.values())))
        return [{c: v[i] for c, v in self._columns.items()} for i in range(n)]


def test_sweep_takes_a_table_of_columns(tmp_path):
    table = Table({"system": [None] * 3, "random": [3, 4, 5], "seed": [0, 1, 2], "steps": [10, 20, float("nan")]})
    summary = sidereon.sweep(table, out_dir=tmp_path)
    assert [r["system"] for r in summary] == ["random 3", "random 4", "random 5"]
    assert [r["steps"] for r in summary] == [10, 20, 1000]
    # The folder's lock stays as a file; only a running sweep holds it.
    assert sorted(os.listdir(tmp_path)) == [".sidereon-run.lock", "0000.pla", "0001.pla",
                                             "0002.pla", "run.txt", "summary.csv"]


@pytest.mark.parametrize("rows,error,message", [
    ([{"random": 1}], ValueError, "rows: the header has no column 'system'"),
    ([{"system": "a.pla", "colour": "red"}], ValueError, "rows: "),
    ([{"system": "", "random": 3, "steps": True}], ValueError, "steps takes no True or False"),
    ([{"system": "", "random": 3, "steps": [1]}], ValueError, "steps takes a number, a text"),
    (["random"], ValueError, "each row must be a mapping"),
])
def test_sweep_refuses_a_table_the_runner_would(rows, error, message, tmp_path):
    with pytest.raises(error, match=message):
        sidereon.sweep(rows, out_dir=tmp_path)


def test_sweep_errors_of_jobs_and_folder(tmp_path):
    with pytest.raises(ValueError, match="jobs: needs a whole number of 1 or more"):
        sidereon.sweep([{"system": "", "random": 2}], jobs=0)
    blocker = tmp_path / "file"
    blocker.write_text("")
    with pytest.raises(OSError, match="cannot make the folder"):
        sidereon.sweep([{"system": "", "random": 2}], out_dir=blocker / "sub")
    assert sidereon.sweep([]) == []


def test_sweep_releases_the_gil():
    rows = [{"system": "", "random": 40, "seed": s, "steps": 20000} for s in range(4)]
    spins = 0
    result = []
    worker = threading.Thread(target=lambda: result.append(sidereon.sweep(rows, jobs=2)))
    worker.start()
    while worker.is_alive():
        spins += 1
        worker.join(0.001)
    assert spins > 10
    assert [r["status"] for r in result[0]] == ["ok"] * 4
