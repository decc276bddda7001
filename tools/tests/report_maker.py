"""A small, separate generator of well-formed barbershop reports.

It rebuilds the run from the model's description (the generator, the two
customer classes, the day summary and the interval reports) without using
barbershop-plot's code, so that the tests can feed the command reports
from other generator start states than the program's. Started from state 1
it must give the program's own report byte for byte (a test checks that),
which is what makes the other start states trustworthy.
"""

import math
import struct


def single(x):
    """Round to single precision, as the program stores its reals."""
    return struct.unpack("f", struct.pack("f", x))[0]


def real(x):
    """Six significant digits, never -0."""
    text = "%g" % x
    return "0" if text == "-0" else text


def make_report(state=1, days=20, closing=480):
    """The report of a run whose generator starts from `state`, as bytes."""
    out = []

    def draw():
        nonlocal state
        state = (state * 22695477 + 1) % 2**32
        return (state >> 16) & 0x7FFF

    t = single(2.093)
    root = math.sqrt(10.0)
    longest = 0
    for _ in range(days):
        clock = arrival = end = 0
        long_class = False
        number = waiters = total = idle = 0
        while clock <= closing:
            short_gap = draw() % 20 + 25
            long_gap = draw() % 40 + 40
            if long_class:
                gap = long_gap
                service = draw() % 12 + draw() % 4 + 20
            else:
                gap = short_gap
                service = draw() % 12 + 12
            long_class = not long_class
            number += 1
            previous_end = end
            arrival += gap
            start = previous_end if arrival < previous_end else arrival
            if start > arrival:
                waited = start - arrival
                waiters += 1
            else:
                waited = 1
            end = start + service
            total += waited
            idle += start - previous_end
            clock += gap
            longest = max(longest, waiters)
            cells = (number, gap, service, arrival, start, end, waited, end - arrival,
                     start - previous_end)
            out.append("".join(f"{c}    " for c in cells))
        mean_wait = single(total / number)
        idle_mean = single(idle / number)
        out += [f"Sum Of Customers:{number}", f"MaxStopInQueue Is:{real(waiters)}",
                f"AvrageTimeStopInQueue Is:{real(total)}",
                f"AvrageStopInQueue Is:{real(mean_wait)}",
                f"AvrageIdleTime Is:{real(single(idle_mean / 100.0))}",
                "----------------final result for each variable------------------------"]

    centre = single(longest // 10)
    spread = single((longest - centre) * (longest - centre) / 19.0)
    h = spread / root * t
    out += ["--------Hade Aksare Toule Saf---------------", f"Max_Qeue_Lentgh:{longest}",
            f"Final_Result1:{real(single(centre - h))}", f"Final_Result2:{real(single(h + centre))}"]

    spread = single((total - mean_wait) * (total - mean_wait) / 19.0)
    h = spread / root * t
    out += ["--------Motevasete Zamane Entezare Moshtarian Dar Saf---------------",
            f"Final_Result1:{real(single(mean_wait - h))}",
            f"Final_Result2:{real(single(h + mean_wait))}"]

    share = single(waiters / number)
    spread = single((waiters - share) * (waiters - share) / 19.0)
    h = t * spread / root
    out += ["--------Motevasete Zamanie Tedade Moshtarian Dar Saf---------------",
            f"Final_Result1:{real(single(share - h))}", f"Final_Result2:{real(single(h + share))}"]

    spread = single(idle_mean * idle_mean / 19.0)
    h = t * spread / root
    out += ["--------Darsade Bikarie Araieshgar---------------",
            f"Final_Result1:{real(single(single(idle_mean - h) / 100.0))}",
            f"Final_Result2:{real(single(single(h + idle_mean) / 100.0))}"]
    return ("\n".join(out) + "\n").encode("ascii")
