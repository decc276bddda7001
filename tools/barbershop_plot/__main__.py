"""python3 -m barbershop_plot: the barbershop-plot command."""

import sys

from .command import main

sys.exit(main())
