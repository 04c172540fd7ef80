#!/usr/bin/env bash
# Draws the README's pictures from the real program: the sample book's main
# menu, its first chapter and a page of its UTF-8 chapter, run in tmux at
# 80 x 25, captured with their colours and rendered to PNG by
# render_screen.py.
# Usage: scripts/screenshots.sh [PATH-TO-FOLIO [OUTPUT-DIRECTORY]]
#        (defaults: build/folio and doc/images)
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FOLIO=${1:-$ROOT/build/folio}
OUT=${2:-$ROOT/doc/images}
[ -x "$FOLIO" ] || { echo "screenshots: $FOLIO is not built (run make build)" >&2; exit 1; }

PYTHON=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then PYTHON=$candidate; break; fi
done
[ -n "$PYTHON" ] || {
  echo "screenshots: python3-pil is missing; install it with: bash scripts/install-deps.sh docs" >&2
  exit 1
}

# The tmux harness of the end-to-end tests: a private server, keys, captures.
# Its helpers report and exit on failure themselves.
# shellcheck source=tests/e2e/lib.sh
source "$ROOT/tests/e2e/lib.sh" "$FOLIO"
e2e_init screenshots
mkdir -p "$OUT" || exit 1

# Captures the pane once it has stopped changing, so no half-drawn screen is kept.
capture_settled() {
  local before after i
  before=$(e2e_screen_colors)
  for ((i = 0; i < 100; i++)); do
    sleep 0.2
    after=$(e2e_screen_colors)
    [ "$after" = "$before" ] && break
    before=$after
  done
  printf '%s\n' "$after" >"$E2E_WORK/$1.txt"
  "$PYTHON" "$ROOT/scripts/render_screen.py" "$E2E_WORK/$1.txt" "$OUT/$1.png" ||
    e2e_fail "could not render $1.png"
  echo "wrote $OUT/$1.png"
}

# Keys typed while folio is busy are thrown away, so each key is sent again
# until CHECK holds.
press_until() {
  local check=$1 i j
  shift
  for ((i = 0; i < 5; i++)); do
    e2e_keys "$@"
    for ((j = 0; j < 40; j++)); do
      $check && return 0
      sleep 0.05
    done
  done
  e2e_fail "keys '$*' did not lead to: $check"
}
in_viewer() { e2e_screen | grep -qF "Press [F1] for Help"; }
at_menu() { e2e_screen | grep -qF "The Sample Book" && ! in_viewer; }
ended() { [ -f "$E2E_WORK/status" ]; }

e2e_start "$ROOT/examples/book"
e2e_wait_for "The Sample Book"
capture_settled main-menu

press_until in_viewer Enter
capture_settled viewer

press_until at_menu Escape
e2e_bar_to "Letters from a journey (UTF-8)"
press_until in_viewer Enter
# Down to the page whose second row is Kyoto's letter, the note on the
# characters under it.
kyoto() { e2e_screen | sed -n 3,4p | grep -qF "Kyoto, the far end"; }
# One Down at a time, each once the one before has scrolled: keys that come
# in a burst are taken as one.
for ((n = 0; n < 200; n++)); do
  kyoto && break
  top=$(e2e_screen | head -n 3)
  e2e_keys Down
  for ((i = 0; i < 40; i++)); do
    [ "$(e2e_screen | head -n 3)" != "$top" ] && break
    sleep 0.02
  done
done
kyoto || e2e_fail "the page of Kyoto's letter did not show"
capture_settled scripts

press_until at_menu Escape
press_until ended Escape
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || { echo "screenshots: folio ended with status $status" >&2; exit 1; }
