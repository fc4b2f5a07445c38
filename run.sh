#!/usr/bin/env bash
# Set everything up on a fresh Debian machine, build, and start the viewer on
# the bundled help document. Arguments are passed to the viewer (CTRL, MOUSE, @FILE).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh build
exec build/qnthelp "$@"
