#!/bin/bash
# run-scenario.sh SCRIPT DIR: runs one of the window's scenarios in the
# fresh folder DIR, with an X server of its own (scenario.sh). Exit code 77:
# skipped, the reason said.
# Not pipefail: the steps of xdrive.sh take the last of what a search found.
set -eu
source "$(dirname "$0")/scenario.sh"
scenario_begin "$2"
source "$1"
