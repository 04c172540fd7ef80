#!/bin/bash
# A stop from outside while folio's output waits for a terminal that has
# stopped reading: folio stops within a second with the terminal given back,
# and the continue draws the whole screen; a request to end in the same
# state ends it as soon, the terminal given back too (pty_stop.py).
set -u
folio=${1:?usage: test_stop_blocked.sh PATH-TO-FOLIO}
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname "$0")/pty_stop.py" "$folio" xterm-256color tmux-256color
