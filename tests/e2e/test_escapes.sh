#!/bin/bash
# The terminal is safe from the book: every byte folio writes to a
# pseudo-terminal while it shows a book of escape sequences, C1 bytes and
# other controls is checked (pty_escapes.py), on four kinds of terminal, and
# the terminal's modes come back after each signal that ends folio.
set -u
folio=${1:?usage: test_escapes.sh PATH-TO-FOLIO}
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname "$0")/pty_escapes.py" "$folio" xterm-256color tmux-256color linux vt100
