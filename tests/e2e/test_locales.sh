#!/bin/bash
# No control byte from a book reaches the terminal in any locale: folio on a
# pseudo-terminal under KOI8-R, Latin-1 and UTF-8, with a book of code page
# 437 glyphs and escape sequences, every byte it writes checked and the
# screen read in the locale's own charset (pty_locales.py).
set -u
folio=${1:?usage: test_locales.sh PATH-TO-FOLIO}
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname "$0")/pty_locales.py" "$folio" xterm-256color linux
