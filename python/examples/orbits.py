# SPDX-License-Identifier: GPL-3.0-or-later
"""A planet on a Kepler orbit around a heavier star, shared by the examples."""

import math

import sidereon


def kepler_orbit(eccentricity, apoapsis=300.0, star=6.0, planet=1.0, method="euler"):
    """A Simulation of a star and a planet that starts at apoapsis, at rest as a whole."""
    sim = sidereon.Simulation(method=method)
    total = star + planet
    # The relative speed at apoapsis of an orbit of this eccentricity: vis-viva.
    speed = math.sqrt(sim.kappa * total * (1.0 - eccentricity) / apoapsis)
    sim.add_body(-planet / total * apoapsis, 0.0, 0.0, -planet / total * speed, star,
                 color=0x0000FFFF)
    sim.add_body(star / total * apoapsis, 0.0, 0.0, star / total * speed, planet,
                 color=0x00FF0000)
    return sim


def period(sim, eccentricity, apoapsis=300.0):
    """The orbit's period in simulated time, from Kepler's third law."""
    total = sim.bodies["mass"][sim.bodies["active"]].sum()
    a = apoapsis / (1.0 + eccentricity)
    return 2.0 * math.pi * math.sqrt(a**3 / (sim.kappa * total))
