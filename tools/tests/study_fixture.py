# SPDX-License-Identifier: MIT
"""A study with values chosen by hand, as barbershop-study --days 5,20,80
--runs 20 would write its two tables, for the tests of barbershop-plot
--study; write() puts them into a folder.

performance.csv holds ten rows for each number of days, in the order 5, 20,
80: lines 2-11 the 5-day study, lines 12-21 the 20-day one, lines 22-31
the 80-day one; within each, customers,t; share_waited,t;
queued_minutes_per_customer,t (the third row: line 4, 14, 24);
queued_minutes_per_customer,program; mean_number_waiting,t;
mean_number_waiting,program; idle_share,t; idle_share,program;
most_waiting_at_once,t; most_waiting_at_once,program. Its figures are
written down as a study would give them; they need not follow from
runs.csv, which the reader no longer checks them against.

runs.csv holds the 5-day runs (lines 2-201), the 20-day runs (lines
202-401) and the 80-day runs (lines 402-601); in each, run r's ten rows in
that order, run 1 first. The 20-day runs are written out below (RUNS_20):
queued_minutes_per_customer,t (truth 0.5) is the one worked out by hand in
test_study_ranks.py, every value a sum of powers of 2 so that ties are
exact; most_waiting_at_once,program is centred on 0, as the program's
queue-length report is: for r mod 5 = m, the half-width m^2 / 19 / sqrt(10)
x 2.093 (0, 0.034835, 0.13934, 0.313515, 0.55736). The 5-day runs are the
same estimates with half-widths twice as wide, the 80-day ones half as
wide.
"""

import functools
import os
import tempfile

PERFORMANCE = b"""\
measure,method,days,runs,truth,truth_mcse,bias,bias_mcse,emp_se,emp_se_mcse,mean_width,coverage,coverage_mcse,be_coverage,be_coverage_mcse,coverage_lower,coverage_upper,be_coverage_lower,be_coverage_upper
customers,t,5,20,10.96,0.0231,0.02,0.05,0.22,0.036,1.3,0.9,0.067082,0.9,0.067082,0.698966,0.972134,0.698966,0.972134
share_waited,t,5,20,0.0461,0.00115,0.002,0.006,0.028,0.0045,0.101,0.6,0.109545,0.55,0.111243,0.386582,0.781193,0.342085,0.741802
queued_minutes_per_customer,t,5,20,0.51,0.0022,0.01,0.1,0.45,0.073,1,0.55,0.111243,0.5,0.111803,0.342085,0.741802,0.299298,0.700702
queued_minutes_per_customer,program,5,20,0.51,0.0022,0.69,0.0324443,0.145095,0.0235376,4.525,0.85,0.0798436,1,0,0.639581,0.947631,0.838875,1
mean_number_waiting,t,5,20,0.0029,4.1e-05,-6e-05,0.0004,0.0018,0.0003,0.006,0.65,0.106654,0.6,0.109545,0.432854,0.818808,0.386582,0.781193
mean_number_waiting,program,5,20,0.0029,4.1e-05,0.12,0.0228475,0.102177,0.0165753,0.044,0.1,0.067082,0,0,0.0278665,0.301034,0,0.161125
idle_share,t,5,20,0.549,0.00078,0.001,0.0035,0.015,0.0025,0.048,0.9,0.067082,0.85,0.0798436,0.698966,0.972134,0.639581,0.947631
idle_share,program,5,20,0.549,0.00078,-0.2,0.00324443,0.0145095,0.00235376,0.8,0.95,0.048734,1,0,0.763869,0.991119,0.838875,1
most_waiting_at_once,t,5,20,0.46,0.006,0.01,0.03,0.13,0.021,0.8,0.95,0.048734,0.95,0.048734,0.763869,0.991119,0.763869,0.991119
most_waiting_at_once,program,5,20,0.46,0.006,-0.46,0,0,0,0.41802,0.3,0.10247,1,0,0.145477,0.518973,0.838875,1
customers,t,20,20,10.95,0.0234,0.015,0.0355594,0.159027,0.0257975,0.65,1,0,1,0,0.838875,1,0.838875,1
share_waited,t,20,20,0.0455,0.00112,0.0015,0.00442927,0.0198083,0.00321333,0.0505,0.85,0.0798436,0.75,0.0968246,0.639581,0.947631,0.531299,0.888138
queued_minutes_per_customer,t,20,20,0.5,0.0021,0.0125,0.0768949,0.343885,0.0557854,0.5,0.7,0.10247,0.6,0.109545,0.481027,0.854523,0.386582,0.781193
queued_minutes_per_customer,program,20,20,0.5,0.0021,0.7,0.0324443,0.145095,0.0235376,4.525,0.85,0.0798436,1,0,0.639581,0.947631,0.838875,1
mean_number_waiting,t,20,20,0.0028,4e-05,-5e-05,0.000292224,0.00130686,0.000212001,0.003,0.8,0.0894427,0.7,0.10247,0.583983,0.919342,0.481027,0.854523
mean_number_waiting,program,20,20,0.0028,4e-05,0.120927,0.0228475,0.102177,0.0165753,0.044,0.05,0.048734,0,0,0.00888145,0.236131,0,0.161125
idle_share,t,20,20,0.55,0.00077,0.0008,0.00238592,0.0106702,0.00173093,0.024,0.75,0.0968246,0.65,0.106654,0.531299,0.888138,0.432854,0.818808
idle_share,program,20,20,0.55,0.00077,-0.2,0.00324443,0.0145095,0.00235376,0.8,1,0,1,0,0.838875,1,0.838875,1
most_waiting_at_once,t,20,20,0.45,0.0061,0.0075,0.0221463,0.0990415,0.0160666,0.4,1,0,1,0,0.838875,1,0.838875,1
most_waiting_at_once,program,20,20,0.45,0.0061,-0.45,0,0,0,0.41802,0.2,0.0894427,1,0,0.0806577,0.416017,0.838875,1
customers,t,80,20,10.94,0.0236,0.01,0.018,0.08,0.013,0.325,0.95,0.048734,0.95,0.048734,0.763869,0.991119,0.763869,0.991119
share_waited,t,80,20,0.0452,0.0011,0.001,0.0022,0.0099,0.0016,0.025,0.9,0.067082,0.9,0.067082,0.698966,0.972134,0.698966,0.972134
queued_minutes_per_customer,t,80,20,0.49,0.002,0.005,0.038,0.17,0.028,0.25,0.85,0.0798436,0.8,0.0894427,0.639581,0.947631,0.583983,0.919342
queued_minutes_per_customer,program,80,20,0.49,0.002,0.71,0.0324443,0.145095,0.0235376,4.525,0.85,0.0798436,1,0,0.639581,0.947631,0.838875,1
mean_number_waiting,t,80,20,0.0027,3.9e-05,-4e-05,0.00015,0.00065,0.0001,0.0015,0.9,0.067082,0.85,0.0798436,0.698966,0.972134,0.639581,0.947631
mean_number_waiting,program,80,20,0.0027,3.9e-05,0.121,0.0228475,0.102177,0.0165753,0.044,0,0,0,0,0,0.161125,0,0.161125
idle_share,t,80,20,0.551,0.00076,0.0004,0.0012,0.0053,0.0009,0.012,0.95,0.048734,0.95,0.048734,0.763869,0.991119,0.763869,0.991119
idle_share,program,80,20,0.551,0.00076,-0.2,0.00324443,0.0145095,0.00235376,0.8,0.55,0.111243,1,0,0.342085,0.741802,0.838875,1
most_waiting_at_once,t,80,20,0.44,0.006,0.004,0.011,0.05,0.008,0.2,0.9,0.067082,0.9,0.067082,0.698966,0.972134,0.698966,0.972134
most_waiting_at_once,program,80,20,0.44,0.006,-0.44,0,0,0,0.41802,0.1,0.067082,1,0,0.0278665,0.301034,0.838875,1
"""

RUNS_HEADER = b"run,start_state,measure,method,days,estimate,lower,upper\n"

RUNS_20 = b"""\
1,2654435761,customers,t,20,11.05,10.75,11.35
1,2654435761,share_waited,t,20,0.0455,0.0205,0.0705
1,2654435761,queued_minutes_per_customer,t,20,0.625,0.375,0.875
1,2654435761,queued_minutes_per_customer,program,20,1.1,-1.4,3.6
1,2654435761,mean_number_waiting,t,20,0.0033,0.0018,0.0048
1,2654435761,mean_number_waiting,program,20,0.181818,0.151818,0.211818
1,2654435761,idle_share,t,20,0.55,0.538,0.562
1,2654435761,idle_share,program,20,0.34,-0.05,0.73
1,2654435761,most_waiting_at_once,t,20,0.4,0.2,0.6
1,2654435761,most_waiting_at_once,program,20,0,-0.034835,0.034835
2,1013904226,customers,t,20,10.85,10.5,11.2
2,1013904226,share_waited,t,20,0.0755,0.0455,0.1055
2,1013904226,queued_minutes_per_customer,t,20,0.4375,0.3125,0.5625
2,1013904226,queued_minutes_per_customer,program,20,1.2,-1.8,4.2
2,1013904226,mean_number_waiting,t,20,0.0013,-0.0002,0.0028
2,1013904226,mean_number_waiting,program,20,0.272727,0.242727,0.302727
2,1013904226,idle_share,t,20,0.566,0.554,0.578
2,1013904226,idle_share,program,20,0.35,-0.06,0.76
2,1013904226,most_waiting_at_once,t,20,0.5,0.3,0.7
2,1013904226,most_waiting_at_once,program,20,0,-0.13934,0.13934
3,3668339987,customers,t,20,11.2,10.8,11.6
3,3668339987,share_waited,t,20,0.0355,0.0155,0.0555
3,3668339987,queued_minutes_per_customer,t,20,1,0.75,1.25
3,3668339987,queued_minutes_per_customer,program,20,1.3,-0.7,3.3
3,3668339987,mean_number_waiting,t,20,0.0038,0.0023,0.0053
3,3668339987,mean_number_waiting,program,20,0.0909091,0.0609091,0.120909
3,3668339987,idle_share,t,20,0.546,0.534,0.558
3,3668339987,idle_share,program,20,0.36,-0.07,0.79
3,3668339987,most_waiting_at_once,t,20,0.6,0.4,0.8
3,3668339987,most_waiting_at_once,program,20,0,-0.313515,0.313515
4,2027808452,customers,t,20,11,10.75,11.25
4,2027808452,share_waited,t,20,0.0655,0.0405,0.0905
4,2027808452,queued_minutes_per_customer,t,20,0.5,0.25,0.75
4,2027808452,queued_minutes_per_customer,program,20,1.4,-1.1,3.9
4,2027808452,mean_number_waiting,t,20,0.0018,0.0003,0.0033
4,2027808452,mean_number_waiting,program,20,0,0,0
4,2027808452,idle_share,t,20,0.562,0.55,0.574
4,2027808452,idle_share,program,20,0.37,0,0.74
4,2027808452,most_waiting_at_once,t,20,0.35,0.15,0.55
4,2027808452,most_waiting_at_once,program,20,0,-0.55736,0.55736
5,387276917,customers,t,20,10.8,10.5,11.1
5,387276917,share_waited,t,20,0.0255,-0.0045,0.0555
5,387276917,queued_minutes_per_customer,t,20,0.5,0.5,0.5
5,387276917,queued_minutes_per_customer,program,20,1,-2,4
5,387276917,mean_number_waiting,t,20,0.0043,0.0028,0.0058
5,387276917,mean_number_waiting,program,20,0.02,0,0.04
5,387276917,idle_share,t,20,0.542,0.53,0.554
5,387276917,idle_share,program,20,0.33,-0.06,0.72
5,387276917,most_waiting_at_once,t,20,0.45,0.25,0.65
5,387276917,most_waiting_at_once,program,20,0,-0,0
6,3041712678,customers,t,20,11.15,10.8,11.5
6,3041712678,share_waited,t,20,0.0555,0.0355,0.0755
6,3041712678,queued_minutes_per_customer,t,20,0.25,0.25,0.25
6,3041712678,queued_minutes_per_customer,program,20,1.1,0.85,1.35
6,3041712678,mean_number_waiting,t,20,0.0023,0.0008,0.0038
6,3041712678,mean_number_waiting,program,20,0.0909091,0.0609091,0.120909
6,3041712678,idle_share,t,20,0.558,0.546,0.57
6,3041712678,idle_share,program,20,0.34,-0.07,0.75
6,3041712678,most_waiting_at_once,t,20,0.55,0.35,0.75
6,3041712678,most_waiting_at_once,program,20,0,-0.034835,0.034835
7,1401181143,customers,t,20,10.95,10.55,11.35
7,1401181143,share_waited,t,20,0.0155,-0.0095,0.0405
7,1401181143,queued_minutes_per_customer,t,20,0.125,-0.375,0.625
7,1401181143,queued_minutes_per_customer,program,20,1.2,-1.3,3.7
7,1401181143,mean_number_waiting,t,20,0.0048,0.0033,0.0063
7,1401181143,mean_number_waiting,program,20,0.181818,0.151818,0.211818
7,1401181143,idle_share,t,20,0.538,0.526,0.55
7,1401181143,idle_share,program,20,0.35,-0.08,0.78
7,1401181143,most_waiting_at_once,t,20,0.3,0.1,0.5
7,1401181143,most_waiting_at_once,program,20,0,-0.13934,0.13934
8,4055616904,customers,t,20,10.75,10.5,11
8,4055616904,share_waited,t,20,0.0455,0.0155,0.0755
8,4055616904,queued_minutes_per_customer,t,20,0.75,0.5,1
8,4055616904,queued_minutes_per_customer,program,20,1.3,-1.7,4.3
8,4055616904,mean_number_waiting,t,20,0.0028,0.0013,0.0043
8,4055616904,mean_number_waiting,program,20,0,0,0
8,4055616904,idle_share,t,20,0.554,0.542,0.566
8,4055616904,idle_share,program,20,0.36,-0.01,0.73
8,4055616904,most_waiting_at_once,t,20,0.4,0.2,0.6
8,4055616904,most_waiting_at_once,program,20,0,-0.313515,0.313515
9,2415085369,customers,t,20,11.1,10.8,11.4
9,2415085369,share_waited,t,20,0.0755,0.0555,0.0955
9,2415085369,queued_minutes_per_customer,t,20,0,-0.25,0.25
9,2415085369,queued_minutes_per_customer,program,20,1.4,-0.6,3.4
9,2415085369,mean_number_waiting,t,20,0.0008,-0.0007,0.0023
9,2415085369,mean_number_waiting,program,20,0.0909091,0.0609091,0.120909
9,2415085369,idle_share,t,20,0.534,0.522,0.546
9,2415085369,idle_share,program,20,0.37,-0.02,0.76
9,2415085369,most_waiting_at_once,t,20,0.5,0.3,0.7
9,2415085369,most_waiting_at_once,program,20,0,-0.55736,0.55736
10,774553834,customers,t,20,10.9,10.55,11.25
10,774553834,share_waited,t,20,0.0355,0.0105,0.0605
10,774553834,queued_minutes_per_customer,t,20,0.5625,0.0625,1.0625
10,774553834,queued_minutes_per_customer,program,20,1,-1.5,3.5
10,774553834,mean_number_waiting,t,20,0.0033,0.0018,0.0048
10,774553834,mean_number_waiting,program,20,0.181818,0.151818,0.211818
10,774553834,idle_share,t,20,0.55,0.538,0.562
10,774553834,idle_share,program,20,0.33,-0.08,0.74
10,774553834,most_waiting_at_once,t,20,0.6,0.4,0.8
10,774553834,most_waiting_at_once,program,20,0,-0,0
11,3428989595,customers,t,20,10.7,10.3,11.1
11,3428989595,share_waited,t,20,0.0655,0.0355,0.0955
11,3428989595,queued_minutes_per_customer,t,20,1.5,1.25,1.75
11,3428989595,queued_minutes_per_customer,program,20,1.1,-1.9,4.1
11,3428989595,mean_number_waiting,t,20,0.0013,-0.0002,0.0028
11,3428989595,mean_number_waiting,program,20,0.272727,0.242727,0.302727
11,3428989595,idle_share,t,20,0.566,0.554,0.578
11,3428989595,idle_share,program,20,0.34,-0.09,0.77
11,3428989595,most_waiting_at_once,t,20,0.35,0.15,0.55
11,3428989595,most_waiting_at_once,program,20,0,-0.034835,0.034835
12,1788458060,customers,t,20,11.05,10.8,11.3
12,1788458060,share_waited,t,20,0.0255,0.0055,0.0455
12,1788458060,queued_minutes_per_customer,t,20,0.375,0.125,0.625
12,1788458060,queued_minutes_per_customer,program,20,1.2,0.95,1.45
12,1788458060,mean_number_waiting,t,20,0.0038,0.0023,0.0053
12,1788458060,mean_number_waiting,program,20,0,0,0
12,1788458060,idle_share,t,20,0.546,0.534,0.558
12,1788458060,idle_share,program,20,0.35,-0.02,0.72
12,1788458060,most_waiting_at_once,t,20,0.45,0.25,0.65
12,1788458060,most_waiting_at_once,program,20,0,-0.13934,0.13934
13,147926525,customers,t,20,10.85,10.55,11.15
13,147926525,share_waited,t,20,0.0555,0.0305,0.0805
13,147926525,queued_minutes_per_customer,t,20,0.875,0.75,1
13,147926525,queued_minutes_per_customer,program,20,1.3,-1.2,3.8
13,147926525,mean_number_waiting,t,20,0.0018,0.0003,0.0033
13,147926525,mean_number_waiting,program,20,0.181818,0.151818,0.211818
13,147926525,idle_share,t,20,0.562,0.55,0.574
13,147926525,idle_share,program,20,0.36,-0.03,0.75
13,147926525,most_waiting_at_once,t,20,0.55,0.35,0.75
13,147926525,most_waiting_at_once,program,20,0,-0.313515,0.313515
14,2802362286,customers,t,20,11.2,10.85,11.55
14,2802362286,share_waited,t,20,0.0155,-0.0145,0.0455
14,2802362286,queued_minutes_per_customer,t,20,0.5,0.375,0.625
14,2802362286,queued_minutes_per_customer,program,20,1.4,-1.6,4.4
14,2802362286,mean_number_waiting,t,20,0.0043,0.0028,0.0058
14,2802362286,mean_number_waiting,program,20,0.272727,0.242727,0.302727
14,2802362286,idle_share,t,20,0.542,0.53,0.554
14,2802362286,idle_share,program,20,0.37,-0.04,0.78
14,2802362286,most_waiting_at_once,t,20,0.3,0.1,0.5
14,2802362286,most_waiting_at_once,program,20,0,-0.55736,0.55736
15,1161830751,customers,t,20,11,10.6,11.4
15,1161830751,share_waited,t,20,0.0455,0.0255,0.0655
15,1161830751,queued_minutes_per_customer,t,20,0.25,-0.25,0.75
15,1161830751,queued_minutes_per_customer,program,20,1,-1,3
15,1161830751,mean_number_waiting,t,20,0.0023,0.0008,0.0038
15,1161830751,mean_number_waiting,program,20,0.0909091,0.0609091,0.120909
15,1161830751,idle_share,t,20,0.558,0.546,0.57
15,1161830751,idle_share,program,20,0.33,-0.1,0.76
15,1161830751,most_waiting_at_once,t,20,0.4,0.2,0.6
15,1161830751,most_waiting_at_once,program,20,0,-0,0
16,3816266512,customers,t,20,10.8,10.55,11.05
16,3816266512,share_waited,t,20,0.0755,0.0505,0.1005
16,3816266512,queued_minutes_per_customer,t,20,0.6875,0.4375,0.9375
16,3816266512,queued_minutes_per_customer,program,20,1.1,-1.4,3.6
16,3816266512,mean_number_waiting,t,20,0.0048,0.0033,0.0063
16,3816266512,mean_number_waiting,program,20,0,0,0
16,3816266512,idle_share,t,20,0.538,0.526,0.55
16,3816266512,idle_share,program,20,0.34,-0.03,0.71
16,3816266512,most_waiting_at_once,t,20,0.5,0.3,0.7
16,3816266512,most_waiting_at_once,program,20,0,-0.034835,0.034835
17,2175734977,customers,t,20,11.15,10.85,11.45
17,2175734977,share_waited,t,20,0.0355,0.0055,0.0655
17,2175734977,queued_minutes_per_customer,t,20,0.4375,0.1875,0.6875
17,2175734977,queued_minutes_per_customer,program,20,1.2,-1.8,4.2
17,2175734977,mean_number_waiting,t,20,0.0028,0.0013,0.0043
17,2175734977,mean_number_waiting,program,20,0.272727,0.242727,0.302727
17,2175734977,idle_share,t,20,0.554,0.542,0.566
17,2175734977,idle_share,program,20,0.35,-0.04,0.74
17,2175734977,most_waiting_at_once,t,20,0.6,0.4,0.8
17,2175734977,most_waiting_at_once,program,20,0,-0.13934,0.13934
18,535203442,customers,t,20,10.95,10.6,11.3
18,535203442,share_waited,t,20,0.0655,0.0455,0.0855
18,535203442,queued_minutes_per_customer,t,20,0.125,0,0.25
18,535203442,queued_minutes_per_customer,program,20,1.3,1.05,1.55
18,535203442,mean_number_waiting,t,20,0.0008,-0.0007,0.0023
18,535203442,mean_number_waiting,program,20,0.0909091,0.0609091,0.120909
18,535203442,idle_share,t,20,0.534,0.522,0.546
18,535203442,idle_share,program,20,0.36,-0.05,0.77
18,535203442,most_waiting_at_once,t,20,0.35,0.15,0.55
18,535203442,most_waiting_at_once,program,20,0,-0.313515,0.313515
19,3189639203,customers,t,20,10.75,10.35,11.15
19,3189639203,share_waited,t,20,0.0255,0.0005,0.0505
19,3189639203,queued_minutes_per_customer,t,20,0.5,0,1
19,3189639203,queued_minutes_per_customer,program,20,1.4,-1.1,3.9
19,3189639203,mean_number_waiting,t,20,0.0033,0.0018,0.0048
19,3189639203,mean_number_waiting,program,20,0.181818,0.151818,0.211818
19,3189639203,idle_share,t,20,0.55,0.538,0.562
19,3189639203,idle_share,program,20,0.37,-0.06,0.8
19,3189639203,most_waiting_at_once,t,20,0.45,0.25,0.65
19,3189639203,most_waiting_at_once,program,20,0,-0.55736,0.55736
20,1549107668,customers,t,20,11.1,10.85,11.35
20,1549107668,share_waited,t,20,0.0555,0.0255,0.0855
20,1549107668,queued_minutes_per_customer,t,20,0.25,0,0.5
20,1549107668,queued_minutes_per_customer,program,20,1,-2,4
20,1549107668,mean_number_waiting,t,20,0.0013,-0.0002,0.0028
20,1549107668,mean_number_waiting,program,20,0,0,0
20,1549107668,idle_share,t,20,0.566,0.554,0.578
20,1549107668,idle_share,program,20,0.33,-0.04,0.7
20,1549107668,most_waiting_at_once,t,20,0.55,0.35,0.75
20,1549107668,most_waiting_at_once,program,20,0,-0,0
"""


def scaled(rows, days, factor):
    """rows (of runs.csv) as the runs of another number of days: the same
    estimates, each half-width times factor."""
    out = []
    for row in rows.decode("ascii").splitlines():
        run, state, measure, method, _, estimate, lower, upper = row.split(",")
        half = (float(upper) - float(lower)) / 2 * factor
        middle = float(estimate)
        out.append(f"{run},{state},{measure},{method},{days},{estimate},"
                   f"{middle - half:g},{middle + half:g}\n")
    return "".join(out).encode("ascii")


RUNS = RUNS_HEADER + scaled(RUNS_20, 5, 2) + RUNS_20 + scaled(RUNS_20, 80, 0.5)


@functools.lru_cache(maxsize=None)
def folder():
    """A temporary folder that holds the two tables, made once; removed when
    the tests' interpreter ends."""
    _made.append(tempfile.TemporaryDirectory(prefix="study-fixture-"))
    write(_made[-1].name)
    return _made[-1].name


_made = []


def write(folder, performance=PERFORMANCE, runs=RUNS):
    """The two tables into folder (which must exist)."""
    for name, data in (("performance.csv", performance), ("runs.csv", runs)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
