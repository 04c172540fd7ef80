#!/bin/bash
# DOS programs run from a book in DOSBox, in the real terminal: a .COM of a
# few bytes that creates a file on drive C: and a .BAT (with no command.com
# along PATH) that writes one, each leaving its file in the book's directory
# and the menu back with the highlight on its entry; without DOSBox along
# PATH, or without a display for its window, the read-error box.
# DOSBox draws into SDL's dummy video driver, so no display is needed, and
# writes its settings under a HOME of the test's own.
source "$(dirname "$0")/lib.sh"

DOSBOX=$(command -v dosbox)
if [ -z "$DOSBOX" ]; then
  case "${CI:-}" in
    "" | false | 0)
      echo "skipped: dosbox is not installed (bash scripts/install-deps.sh test)"
      exit 0
      ;;
    *)
      echo "FAIL: dosbox is not installed; CI needs it (bash scripts/install-deps.sh test)" >&2
      exit 1
      ;;
  esac
fi
e2e_init dos

book="$E2E_WORK/book"
bin="$E2E_WORK/bin"  # DOSBox alone: no command.com is found along PATH
mkdir -p "$book" "$bin" "$E2E_WORK/home"
ln -s "$DOSBOX" "$bin/dosbox"

{
  printf '%s\r\n' "DOS programs" "run in DOSBox" "" "no sound" "" "Make a file" "Batch job"
  printf '\r\n%.0s' $(seq 43)
  printf '%s\r\n' "MAKE.COM" "job.bat"
} >"$book/bbok.cfg"
# mov ah,3Ch; xor cx,cx; mov dx,114h; int 21h (create DONE.TXT); mov bx,ax;
# mov ah,3Eh; int 21h (close it); mov ax,4C00h; int 21h (end); "DONE.TXT",0
printf '\xb4\x3c\x31\xc9\xba\x14\x01\xcd\x21\x89\xc3\xb4\x3e\xcd\x21\xb8\x00\x4c\xcd\x21DONE.TXT\x00' \
  >"$book/make.com"
printf '@echo off\r\necho written by the batch job> BATCH.TXT\r\n' >"$book/JOB.BAT"

shows() { e2e_screen | grep -qF -- "$1"; }
# The highlight bar (black on white) stands on the entry TEXT.
bar_on() { e2e_screen_colors | grep -qE $'\e\\[30m\e\\[47m *'"$1"; }
# The file NAME, in any case, in the book's directory.
made() { find "$book" -maxdepth 1 -iname "$1" | grep -q .; }

# Polls until CHECK holds, for SECONDS.
wait_until() {  # SECONDS CHECK...
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  e2e_fail "not within ${seconds}s: $*"
}

start_folio() {  # VAR=VALUE... (after the environment is cleared of displays)
  e2e_run "$book" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    TERM=tmux-256color LC_ALL=C.UTF-8 HOME="$E2E_WORK/home" PATH="$bin" "$@" "$E2E_FOLIO"
  e2e_wait_for "QUIT"
}

# ----------------------------------------------------- run in DOSBox

start_folio SDL_VIDEODRIVER=dummy
e2e_keys Enter
wait_until 30 made DONE.TXT
e2e_wait_for "QUIT" 30
wait_until 5 bar_on "Make a file"
shows "CANNOT READ FILE" && e2e_fail "the .COM ran but the read-error box showed"

e2e_keys Down
wait_until 5 bar_on "Batch job"
e2e_keys Enter
wait_until 30 made BATCH.TXT
grep -q "written by the batch job" "$(find "$book" -maxdepth 1 -iname BATCH.TXT)" ||
  e2e_fail "the batch file wrote: $(cat "$book"/*.TXT)"
e2e_wait_for "QUIT" 30
wait_until 5 bar_on "Batch job"
shows "CANNOT READ FILE" && e2e_fail "the .BAT ran but the read-error box showed"
e2e_keys Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "after the DOS programs: status $status"
e2e_terminal_normal

# ------------------------------------- no DOSBox, or no display: the box

rm -f "$book"/DONE.TXT "$book"/done.txt
for case in no-dosbox no-display; do
  if [ "$case" = no-dosbox ]; then
    start_folio SDL_VIDEODRIVER=dummy PATH=/nonexistent
  else
    start_folio
  fi
  e2e_keys Enter
  e2e_wait_for "CANNOT READ FILE: MAKE.COM"
  made DONE.TXT && e2e_fail "$case: the program ran"
  e2e_keys x
  e2e_wait_for "QUIT"
  e2e_keys Escape
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "$case: status $status"
done

echo "dos: all checks passed"
