#!/usr/bin/env python3
"""The bundle checker under its old path, for the tests and scripts that call it here; the checker
itself is `zarvello-site check` (tools/zarvello_site/check.py).

Usage: /usr/bin/python3 check_bundle.py [--notes] [BUNDLE_DIR]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zarvello_site.check import *  # noqa: E402,F401,F403
from zarvello_site.check import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:], os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")))
