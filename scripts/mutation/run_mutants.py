#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Applies each one-line change of mutants.tsv alone to a scratch copy of the repository,
builds it and runs the unit tests, and says which changes the tests catch and which survive.

    scripts/mutation/run_mutants.py [--scratch DIR] [--jobs N] [--only N,M,...] [--check]

--check only tells whether every entry's line is found, once, in its file (no build).
The scratch copy (default /tmp/sidereon-mutation) is kept between runs, so a second run builds
only what changed. A run of the whole table takes about ten minutes on 6 cores after the first
build; it is not part of the test command.
A change is caught when a test fails, again when it runs alone (or a binary outlives its time
limit: a hang is as visible to a user as a wrong answer), survives when every test passes, and
does not count when the changed tree does not build. A test that fails beside the others but
passes alone is written to the scratch folder's failures/ and the suite is run again. The last lines are "caught N of M (P %)" and the survivors.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
TABLE = HERE / "mutants.tsv"

# The unit tests: each binary, its environment, and how many shards run it side by side.
TEST_BINARIES = [
    ("model_tests", {}, 4),
    ("tool_tests", {}, 1),
    ("allocation_tests", {}, 1),
    ("ui_tests", {"QT_QPA_PLATFORM": "offscreen"}, 2),
    ("hidpi_tests", {"QT_QPA_PLATFORM": "offscreen", "QT_SCALE_FACTOR": "2"}, 1),
]
TEST_TIMEOUT = 300  # seconds for one shard; the whole suite takes well under a minute

# A mutant of the save code may rename a temporary over a device that a test writes (as root,
# /dev/full itself). Each test binary runs in a mount namespace of its own where the devices
# the tests name are mount points, which a rename cannot replace (EBUSY), so the change shows
# as a failing test and the machine keeps its devices.
GUARDED_DEVICES = ["/dev/full", "/dev/null", "/dev/zero"]


def guarded(command):
    if os.geteuid() != 0:
        return command  # a user's rename into /dev is refused anyway
    if shutil.which("unshare") is None:
        sys.exit("run_mutants: unshare (util-linux) is needed to keep /dev safe when run as root")
    binds = "".join(f"mount --bind {d} {d} && " for d in GUARDED_DEVICES)
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            binds + 'exec "$@"', "sh"] + command


def read_table():
    entries = []
    for number, raw in enumerate(TABLE.read_text(encoding="utf-8").splitlines(), 1):
        if not raw.strip() or raw.startswith("#"):
            continue
        fields = raw.split("\t")
        if len(fields) != 4:
            sys.exit(f"{TABLE}:{number}: expected 4 tab-separated fields, found {len(fields)}")
        file, before, mutated, sees = fields
        occurrence = None  # the line must be the only one of its kind
        if ":" in file:
            file, n = file.rsplit(":", 1)
            occurrence = int(n)
        entries.append(dict(id=len(entries) + 1, file=file, occurrence=occurrence,
                            before=before, mutated=mutated, sees=sees, line=number))
    return entries


def layer_of(file):
    parts = Path(file).parts
    return parts[1] if parts[0] == "src" else parts[0]


def locate(text, entry):
    """The index of the entry's line among the file's lines, or an error text."""
    lines = text.split("\n")
    hits = [i for i, l in enumerate(lines) if l.strip() == entry["before"]]
    if not hits:
        return None, "line not found"
    if entry["occurrence"] is None:
        if len(hits) > 1:
            return None, f"line found {len(hits)} times; name the occurrence as file:N"
        return hits[0], None
    if entry["occurrence"] > len(hits):
        return None, f"only {len(hits)} occurrences"
    return hits[entry["occurrence"] - 1], None


def mutate(text, entry):
    lines = text.split("\n")
    at, error = locate(text, entry)
    assert error is None
    indent = lines[at][: len(lines[at]) - len(lines[at].lstrip())]
    lines[at] = indent + entry["mutated"]
    return "\n".join(lines)


def sync_scratch(source):
    """Copies the tracked files of the working tree; unchanged files keep their times."""
    source.mkdir(parents=True, exist_ok=True)
    listed = subprocess.run(["git", "-C", str(REPO), "ls-files", "-z"], check=True,
                            capture_output=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        src = REPO / name
        dst = source / name
        if not src.is_file() or src.is_symlink():
            continue
        data = src.read_bytes()
        if dst.is_file() and dst.read_bytes() == data:
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        dst.write_bytes(data)
        shutil.copymode(src, dst)


def build(source, build_dir, jobs):
    if not (build_dir / "build.ninja").exists():
        subprocess.run(["cmake", "-S", str(source), "-B", str(build_dir), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DSIDEREON_BENCH=OFF",
                        "-DSIDEREON_WERROR=OFF"], check=True, stdout=subprocess.DEVNULL)
    targets = [b for b, _, _ in TEST_BINARIES] + ["sidereon-run", "sidereon-make-examples"]
    # A runner that a stopped test binary started (under `timeout`, in a group of its own) can
    # still be running for a few seconds, and its executable cannot be replaced meanwhile.
    for _ in range(30):
        done = subprocess.run(["cmake", "--build", str(build_dir), "-j", str(jobs), "--target",
                               *targets], capture_output=True, text=True)
        if done.returncode == 0:
            return True
        if "Text file busy" not in done.stdout + done.stderr:
            return False
        time.sleep(1)
    return False


def run_tests(build_dir, workdir):
    """Empty when every test passed, else what failed; stops at the first failing shard."""
    procs = []
    logs = []
    for binary, env, shards in TEST_BINARIES:
        for shard in range(shards):
            e = dict(os.environ, **env)
            e["GTEST_TOTAL_SHARDS"] = str(shards)
            e["GTEST_SHARD_INDEX"] = str(shard)
            cwd = workdir / f"{binary}-{shard}"
            cwd.mkdir(parents=True, exist_ok=True)
            log = open(cwd / "output.txt", "w")
            logs.append(log)
            p = subprocess.Popen(guarded([str(build_dir / "bin" / binary), "--gtest_fail_fast",
                                          "--gtest_brief=1"]), env=e, cwd=cwd, stdout=log,
                                 stderr=subprocess.STDOUT, start_new_session=True)
            p.log = cwd / "output.txt"
            p.binary = binary
            procs.append(p)
    deadline = time.monotonic() + TEST_TIMEOUT
    failed = []
    while procs:
        for p in list(procs):
            code = p.poll()
            if code is None:
                continue
            procs.remove(p)
            if code != 0:
                text = p.log.read_text(errors="replace")
                names = [l.split("]", 1)[1].split("(")[0].split(",")[0].strip()
                         for l in text.splitlines() if l.startswith("[  FAILED  ]") and "(" in l]
                failed.append((p.binary, names[0] if names else "", text))
        timed_out = time.monotonic() > deadline
        if failed or timed_out:
            for p in procs:
                if timed_out and not failed:
                    failed.append((p.binary, "", f"outlived {TEST_TIMEOUT} s"))
                os.killpg(p.pid, 9)
                p.wait()
            break
        time.sleep(0.05)
    for log in logs:
        log.close()
    return failed


def fails_alone(build_dir, workdir, binary, test):
    """Whether one test fails again when it runs by itself: a test that fails only beside the
    others under load is not taken as the catch of a change."""
    env = dict(os.environ, **next(e for b, e, _ in TEST_BINARIES if b == binary))
    cwd = workdir / f"{binary}-alone"
    cwd.mkdir(parents=True, exist_ok=True)
    try:
        done = subprocess.run(guarded([str(build_dir / "bin" / binary),
                                       f"--gtest_filter={test}"]),
                              env=env, cwd=cwd, capture_output=True, timeout=TEST_TIMEOUT)
    except subprocess.TimeoutExpired:
        return True
    return done.returncode != 0


def judge(build_dir, workdir, failures_dir, entry):
    """("caught", the test) or ("survived", ""); a failure that does not come back when its
    test runs alone is noted in failures_dir and the suite is run again, at most three times."""
    for attempt in range(3):
        failed = run_tests(build_dir, workdir)
        if not failed:
            return "survived", ""
        binary, test, text = failed[0]
        if not test or fails_alone(build_dir, workdir, binary, test):
            return "caught", f"{binary}: {test or text.strip()[-200:]}"
        failures_dir.mkdir(parents=True, exist_ok=True)
        (failures_dir / f"{entry['id']}-{attempt}-{binary}.txt").write_text(text)
        print(f"    {test} failed beside the others but passes alone; running again", flush=True)
    return "survived", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scratch", default=os.environ.get("SIDEREON_MUTATION_DIR",
                                                            "/tmp/sidereon-mutation"))
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--only", default="", help="entry numbers, comma-separated")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    entries = read_table()
    bad = []
    for e in entries:
        _, error = locate((REPO / e["file"]).read_text(encoding="utf-8"), e)
        if error:
            bad.append(f"entry {e['id']} (line {e['line']}), {e['file']}: {error}: {e['before']}")
    counts = {}
    for e in entries:
        counts[layer_of(e["file"])] = counts.get(layer_of(e["file"]), 0) + 1
    print(f"{len(entries)} entries: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())))
    if bad:
        print("\n".join(bad))
        return 2
    if args.check:
        return 0
    if args.only:
        wanted = {int(n) for n in args.only.split(",")}
        entries = [e for e in entries if e["id"] in wanted]

    scratch = Path(args.scratch)
    source, build_dir, workdir = scratch / "src", scratch / "build", scratch / "work"
    sync_scratch(source)
    print("building the unchanged tree...", flush=True)
    if not build(source, build_dir, args.jobs):
        print("the unchanged tree does not build; nothing to measure")
        return 2
    if failed := run_tests(build_dir, workdir):
        names = "; ".join(f"{b}: {t}" for b, t, _ in failed)
        print(f"the unchanged tree fails its tests ({names}); nothing to measure")
        return 2

    results = []
    for e in entries:
        target = source / e["file"]
        source = target.read_text(encoding="utf-8")
        started = time.monotonic()
        try:
            target.write_text(mutate(source, e), encoding="utf-8")
            by = ""
            if not build(source, build_dir, args.jobs):
                outcome = "no-build"
            else:
                outcome, by = judge(build_dir, workdir, scratch / "failures", e)
        finally:
            target.write_text(source, encoding="utf-8")
        results.append((e, outcome))
        print(f"{e['id']:3d} {outcome:9s} {time.monotonic() - started:5.0f} s  "
              f"{e['file']}: {e['sees']}" + (f"  [{by}]" if by else ""), flush=True)
    build(source, build_dir, args.jobs)  # the scratch tree ends unchanged

    counted = [(e, o) for e, o in results if o != "no-build"]
    caught = sum(1 for _, o in counted if o == "caught")
    survivors = [e for e, o in counted if o == "survived"]
    with open(scratch / "results.tsv", "w", encoding="utf-8") as out:
        for e, o in results:
            out.write(f"{e['id']}\t{o}\t{e['file']}\t{e['sees']}\n")
    for e, o in results:
        if o == "no-build":
            print(f"does not build: {e['id']} {e['file']}: {e['mutated']}")
    for e in survivors:
        print(f"survived: {e['id']} {e['file']}: {e['before']} -> {e['mutated']} ({e['sees']})")
    share = 100.0 * caught / len(counted) if counted else 0.0
    print(f"caught {caught} of {len(counted)} ({share:.1f} %)")
    return 0 if not survivors else 1


if __name__ == "__main__":
    sys.exit(main())
