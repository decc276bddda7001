# SPDX-License-Identifier: MIT
"""Tables with values chosen by hand, as barbershop-days would write them
into its --output-dir, for the tests of barbershop-plot --days-needed and
--rule; needed_folder() and rule_folder() put them into folders.

The days each measure needs, at a precision of 0.05 with a look-ahead of 5
and at most 10 days: customers answers on day 4 (mean 11, 10.5 to 11.5),
share_waited finds no answer within 10 days (its day 3 has mean 0 and a
relative half-width of inf), queued_minutes_per_customer on day 6 (mean
0.2), mean_number_waiting on day 5 (0.004), idle_share on day 3 (0.55) and
most_waiting_at_once on day 7 (0.5). trace.csv holds each measure from
day 3 to its answer plus 5 days (customers to day 9, idle_share to day 8,
queued_minutes_per_customer to 11, most_waiting_at_once to 12) or to day
10, day by day, the measures of a day in their order; each measure's mean
stays at its answer's mean after day 3, and its interval narrows as 1 /
day. The sd column holds the half-width: figures are read, not checked
against each other.

The rule judged over 10 applications: rule.csv's figures written down from
applications.csv's days by hand (median and 90th centile by the nearest
rank: the 5th and 9th of 10, the 4th and 8th of 8); share_waited answers
in none, queued_minutes_per_customer in 8 (applications 3 and 8 find
none).
"""

import functools
import os
import tempfile

DAYS = b"""\
measure,days,mean,lower,upper,relative_half_width
customers,4,11,10.5,11.5,0.0454545
share_waited,,,,,
queued_minutes_per_customer,6,0.2,0.19,0.21,0.05
mean_number_waiting,5,0.004,0.0039,0.0041,0.025
idle_share,3,0.55,0.54,0.56,0.0181818
most_waiting_at_once,7,0.5,0.48,0.52,0.04
"""

TRACE = b"""\
day,measure,mean,sd,lower,upper,relative_half_width
3,customers,11,0.666666,10.3333,11.6667,0.060606
3,share_waited,0,0,0,0,inf
3,queued_minutes_per_customer,0.2,0.02,0.18,0.22,0.1
3,mean_number_waiting,0.004,0.000166667,0.00383333,0.00416667,0.0416667
3,idle_share,0.55,0.00999999,0.54,0.56,0.0181818
3,most_waiting_at_once,0.5,0.0466667,0.453333,0.546667,0.0933333
4,customers,11,0.5,10.5,11.5,0.0454545
4,share_waited,0.05,0.01875,0.03125,0.06875,0.375
4,queued_minutes_per_customer,0.2,0.015,0.185,0.215,0.075
4,mean_number_waiting,0.004,0.000125,0.003875,0.004125,0.03125
4,idle_share,0.55,0.00749999,0.5425,0.5575,0.0136364
4,most_waiting_at_once,0.5,0.035,0.465,0.535,0.07
5,customers,11,0.4,10.6,11.4,0.0363636
5,share_waited,0.05,0.015,0.035,0.065,0.3
5,queued_minutes_per_customer,0.2,0.012,0.188,0.212,0.06
5,mean_number_waiting,0.004,0.0001,0.0039,0.0041,0.025
5,idle_share,0.55,0.00599999,0.544,0.556,0.0109091
5,most_waiting_at_once,0.5,0.028,0.472,0.528,0.056
6,customers,11,0.333333,10.6667,11.3333,0.030303
6,share_waited,0.05,0.0125,0.0375,0.0625,0.25
6,queued_minutes_per_customer,0.2,0.01,0.19,0.21,0.05
6,mean_number_waiting,0.004,8.33333e-05,0.00391667,0.00408333,0.0208333
6,idle_share,0.55,0.005,0.545,0.555,0.0090909
6,most_waiting_at_once,0.5,0.0233333,0.476667,0.523333,0.0466667
7,customers,11,0.285714,10.7143,11.2857,0.025974
7,share_waited,0.05,0.0107143,0.0392857,0.0607143,0.214286
7,queued_minutes_per_customer,0.2,0.00857143,0.191429,0.208571,0.0428571
7,mean_number_waiting,0.004,7.14286e-05,0.00392857,0.00407143,0.0178571
7,idle_share,0.55,0.00428571,0.545714,0.554286,0.0077922
7,most_waiting_at_once,0.5,0.02,0.48,0.52,0.04
8,customers,11,0.25,10.75,11.25,0.0227273
8,share_waited,0.05,0.009375,0.040625,0.059375,0.1875
8,queued_minutes_per_customer,0.2,0.0075,0.1925,0.2075,0.0375
8,mean_number_waiting,0.004,6.25e-05,0.0039375,0.0040625,0.015625
8,idle_share,0.55,0.00375,0.54625,0.55375,0.00681818
8,most_waiting_at_once,0.5,0.0175,0.4825,0.5175,0.035
9,customers,11,0.222222,10.7778,11.2222,0.020202
9,share_waited,0.05,0.00833333,0.0416667,0.0583333,0.166667
9,queued_minutes_per_customer,0.2,0.00666667,0.193333,0.206667,0.0333333
9,mean_number_waiting,0.004,5.55556e-05,0.00394444,0.00405556,0.0138889
9,most_waiting_at_once,0.5,0.0155556,0.484444,0.515556,0.0311111
10,share_waited,0.05,0.0075,0.0425,0.0575,0.15
10,queued_minutes_per_customer,0.2,0.006,0.194,0.206,0.03
10,mean_number_waiting,0.004,5e-05,0.00395,0.00405,0.0125
10,most_waiting_at_once,0.5,0.014,0.486,0.514,0.028
11,queued_minutes_per_customer,0.2,0.00545455,0.194545,0.205455,0.0272727
11,most_waiting_at_once,0.5,0.0127273,0.487273,0.512727,0.0254545
12,most_waiting_at_once,0.5,0.0116667,0.488333,0.511667,0.0233333
"""

RULE = b"""\
measure,applications,not_reached,days_mean,days_median,days_p90,days_max,coverage,coverage_mcse,coverage_lower,coverage_upper,within,within_mcse,truth,truth_mcse
customers,10,0,5.3,5,7,9,0.9,0.0948683,0.59585,0.982124,0.8,0.126491,10.9,0.01
share_waited,10,10,,,,,,,,,,,0.0569,0.0001
queued_minutes_per_customer,10,2,1537.5,1300,2600,2600,0.75,0.153093,0.409275,0.928521,0.875,0.116927,0.186,0.0004
mean_number_waiting,10,0,999,990,1200,1300,0.8,0.126491,0.490162,0.943318,0.9,0.0948683,0.00388,9e-06
idle_share,10,0,3.4,3,4,5,0.6,0.154919,0.312674,0.83182,1,0,0.5462,5e-05
most_waiting_at_once,10,0,48.3,45,60,70,1,0,0.722467,1,0.7,0.144914,0.484,0.0008
"""

APPLICATIONS = b"""\
application,start_state,measure,days,mean,lower,upper
1,1,customers,4,10.89,10.4,11.3801
1,1,share_waited,,,,
1,1,queued_minutes_per_customer,1200,0.1881,0.179636,0.196564
1,1,mean_number_waiting,800,0.003861,0.00368725,0.00403475
1,1,idle_share,3,0.54054,0.516216,0.564864
1,1,most_waiting_at_once,40,0.4752,0.453816,0.496584
2,2013,customers,5,11,10.505,11.495
2,2013,share_waited,,,,
2,2013,queued_minutes_per_customer,1500,0.19,0.18145,0.19855
2,2013,mean_number_waiting,1000,0.0039,0.0037245,0.0040755
2,2013,idle_share,3,0.546,0.52143,0.57057
2,2013,most_waiting_at_once,60,0.48,0.4584,0.5016
3,44021,customers,4,11.11,10.61,11.6099
3,44021,share_waited,,,,
3,44021,queued_minutes_per_customer,,,,
3,44021,mean_number_waiting,950,0.003939,0.00376174,0.00411626
3,44021,idle_share,4,0.55146,0.526644,0.576276
3,44021,most_waiting_at_once,35,0.4848,0.462984,0.506616
4,99071,customers,6,10.89,10.4,11.3801
4,99071,share_waited,,,,
4,99071,queued_minutes_per_customer,900,0.1881,0.179636,0.196564
4,99071,mean_number_waiting,1200,0.003861,0.00368725,0.00403475
4,99071,idle_share,3,0.54054,0.516216,0.564864
4,99071,most_waiting_at_once,50,0.4752,0.453816,0.496584
5,150233,customers,7,11,10.505,11.495
5,150233,share_waited,,,,
5,150233,queued_minutes_per_customer,2000,0.19,0.18145,0.19855
5,150233,mean_number_waiting,700,0.0039,0.0037245,0.0040755
5,150233,idle_share,5,0.546,0.52143,0.57057
5,150233,most_waiting_at_once,45,0.48,0.4584,0.5016
6,201777,customers,4,11.11,10.61,11.6099
6,201777,share_waited,,,,
6,201777,queued_minutes_per_customer,1100,0.1919,0.183265,0.200536
6,201777,mean_number_waiting,1100,0.003939,0.00376174,0.00411626
6,201777,idle_share,3,0.55146,0.526644,0.576276
6,201777,most_waiting_at_once,55,0.4848,0.462984,0.506616
7,260119,customers,5,10.89,10.4,11.3801
7,260119,share_waited,,,,
7,260119,queued_minutes_per_customer,1300,0.1881,0.179636,0.196564
7,260119,mean_number_waiting,900,0.003861,0.00368725,0.00403475
7,260119,idle_share,3,0.54054,0.516216,0.564864
7,260119,most_waiting_at_once,70,0.4752,0.453816,0.496584
8,301552,customers,9,11,10.505,11.495
8,301552,share_waited,,,,
8,301552,queued_minutes_per_customer,,,,
8,301552,mean_number_waiting,1050,0.0039,0.0037245,0.0040755
8,301552,idle_share,4,0.546,0.52143,0.57057
8,301552,most_waiting_at_once,38,0.48,0.4584,0.5016
9,355009,customers,4,11.11,10.61,11.6099
9,355009,share_waited,,,,
9,355009,queued_minutes_per_customer,2600,0.1919,0.183265,0.200536
9,355009,mean_number_waiting,1300,0.003939,0.00376174,0.00411626
9,355009,idle_share,3,0.55146,0.526644,0.576276
9,355009,most_waiting_at_once,42,0.4848,0.462984,0.506616
10,402211,customers,5,10.89,10.4,11.3801
10,402211,share_waited,,,,
10,402211,queued_minutes_per_customer,1700,0.1881,0.179636,0.196564
10,402211,mean_number_waiting,990,0.003861,0.00368725,0.00403475
10,402211,idle_share,3,0.54054,0.516216,0.564864
10,402211,most_waiting_at_once,48,0.4752,0.453816,0.496584
"""


def write(folder, tables):
    """tables ({name: bytes}) into folder (which must exist)."""
    for name, data in tables.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


_made = []


def made(tables):
    _made.append(tempfile.TemporaryDirectory(prefix="days-fixture-"))
    write(_made[-1].name, tables)
    return _made[-1].name


@functools.lru_cache(maxsize=None)
def needed_folder():
    """A folder with days.csv and trace.csv, made once."""
    return made({"days.csv": DAYS, "trace.csv": TRACE})


@functools.lru_cache(maxsize=None)
def rule_folder():
    """A folder with rule.csv and applications.csv, made once."""
    return made({"rule.csv": RULE, "applications.csv": APPLICATIONS})
