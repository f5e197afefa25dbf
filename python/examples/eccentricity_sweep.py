# SPDX-License-Identifier: GPL-3.0-or-later
"""A sweep of eccentricities under two methods, its summary printed as a table.

    /usr/bin/python3 python/examples/eccentricity_sweep.py

Each orbit is saved as a .pla file, the rows name them, and sidereon.sweep runs them on
the runner's worker threads; the summary's energy drift says how well each method keeps
the energy of a more and more eccentric orbit.
"""

import math
import pathlib
import tempfile

import sidereon
from orbits import kepler_orbit, period

ECCENTRICITIES = [0.0, 0.2, 0.4, 0.6, 0.8]
METHODS = ["leapfrog", "ias15"]


def main():
    with tempfile.TemporaryDirectory(prefix="sidereon-orbits-") as folder:
        rows = []
        for e in ECCENTRICITIES:
            sim = kepler_orbit(e)
            path = pathlib.Path(folder) / f"e{e:.1f}.pla"
            sim.save(path)
            ticks = math.ceil(2 * period(sim, e) * sim.accuracy)  # two whole orbits
            rows += [{"system": str(path), "method": m, "steps": ticks} for m in METHODS]
        summary = sidereon.sweep(rows)
    print(f"{'eccentricity':>12}  {'method':>8}  {'steps':>6}  {'energy drift':>13}  status")
    for row, result in zip(rows, summary):
        e = float(pathlib.Path(row["system"]).stem[1:])
        print(f"{e:12.1f}  {result['method']:>8}  {result['steps']:6d}  "
              f"{result['energy_drift']:13.3e}  {result['status']}")


if __name__ == "__main__":
    main()
