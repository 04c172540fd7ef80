#!/bin/bash
# Random input at folio's terminal: bytes, keys and mouse reports of every
# form and size, for a few seconds at each of three seeds (pty_flood.py).
# folio survives it, ends with status 0 and gives the terminal back.
set -u
folio=${1:?usage: test_flood.sh PATH-TO-FOLIO}
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname "$0")/pty_flood.py" "$folio" 1 2 3
