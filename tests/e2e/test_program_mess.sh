#!/bin/bash
# A program run from a book that leaves the terminal in a mess: the
# descriptor not blocking, origin mode, bracketed paste, the alternate
# screen, a scroll region and insert mode on, and `stty raw -echo`. Afterwards
# the menu comes back exactly as it was, a chapter's status line stands on
# row 25, a bracketed paste fills the search box (up to its 45 columns) and
# is found, a paste into the viewer does nothing, and folio leaves the
# terminal blocking and in its normal modes.
# Checks are passed to e2e_keys_check as code to evaluate later, hence quoted.
# shellcheck disable=SC2016,SC2034 source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_init program_mess

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Messy programs\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\nThe mess\r\n'
  printf '\r\n%.0s' $(seq 43)
  printf 'chapter.txt\r\nMESS.EXE\r\n'
} >"$book/bbok.cfg"
phrase="Twelve Drummers Drumming, Eleven Pipers Piping, Ten Lords a-Leaping"
for i in $(seq 1 80); do
  if [ "$i" = 40 ]; then printf 'Line 40: %s\r\n' "$phrase"; else printf 'Line %d of the chapter\r\n' "$i"; fi
done >"$book/chapter.txt"
mapfile -t lines < <(tr -d '\r' <"$book/chapter.txt")
ran="$E2E_WORK/ran"
cat >"$book/MESS.EXE" <<SH
#!/bin/sh
python3 -c 'import os, fcntl; fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)'
# Origin mode, bracketed paste, the alternate screen, rows 5-10, insert mode.
printf '\033[?6h\033[?2004h\033[?1049h\033[5;10r\033[4h'
stty raw -echo
touch "$ran"
SH
chmod +x "$book/MESS.EXE"

row() { e2e_screen | sed -n "${1}p" | sed 's/ *$//'; }
shows() { e2e_screen | grep -qF -- "$1"; }
ended() { [ -f "$E2E_WORK/status" ]; }

# The page begins with chapter line FIRST and row 25 is the status line.
page_is() {  # FIRST
  local r screen
  mapfile -t screen < <(e2e_screen | sed 's/ *$//')
  [[ "${screen[24]:-}" == *"Use arrows & Page keys."* ]] || return 1
  for ((r = 0; r < 24; r++)); do
    [ "${screen[r]:-}" = "${lines[$1 + r - 1]}" ] || return 1
  done
}


until_true() {  # CHECK WHAT
  local i
  for ((i = 0; i < 100; i++)); do
    eval "$1" && return 0
    sleep 0.05
  done
  e2e_fail "$term: $2"
}

paste() { e2e_tmux set-buffer -- "$1" && e2e_tmux paste-buffer -p -d -t "$E2E_TARGET"; }

# The search box's edit line: row 12 from column 18, 45 columns.
field() {
  local line
  line=$(e2e_screen | sed -n 12p)
  line=${line:17:45}
  echo "${line%"${line##*[! ]}"}"
}

# A paste into the search box: what the box shows, then the hit on line 40.
# PASTE | WHAT THE BOX HOLDS
pastes=(
  "drummers DRUMMING|drummers DRUMMING"
  "$phrase|${phrase:0:45}"
)

search_by_paste() {  # TEXT SHOWN
  e2e_keys_check 'shows "What are you looking for?"' s
  local want=$2 i
  paste "$1"
  for ((i = 0; i < 100; i++)); do
    [ "$(field)" = "$want" ] && break
    sleep 0.05
  done
  [ "$(field)" = "$want" ] || e2e_fail "$term: the search box holds '$(field)', want '$want'"
  e2e_keys_check 'shows "to continue search"' Enter
  [ "$(row 11)" = "${lines[39]}" ] || e2e_fail "$term: the hit on row 11 is '$(row 11)'"
  e2e_keys_check 'page_is 30' Escape
}

for term in tmux-256color xterm-256color; do
  E2E_WHAT=$term
  rm -f "$ran" "$E2E_WORK/flags"
  # The descriptor's flags once folio has ended, as the shell gets it back.
  e2e_run "$book" sh -c '
    env TERM="$1" LC_ALL=C.UTF-8 "$0"; status=$?
    python3 -c "import fcntl, os; print(\"non-blocking\" if fcntl.fcntl(0, fcntl.F_GETFL) & os.O_NONBLOCK else \"blocking\")" >"$2"
    exit $status' "$E2E_FOLIO" "$term" "$E2E_WORK/flags"
  e2e_wait_for "QUIT"
  on_chapter=$(e2e_screen_colors)
  e2e_keys_check '[ "$(e2e_screen_colors)" != "$on_chapter" ]' Down
  before=$(e2e_screen_colors)
  e2e_keys_check '[ -f "$ran" ]' Enter
  until_true '[ "$(e2e_screen_colors)" = "$before" ]' \
    "the menu did not come back as it was; before:
$before
after:
$(e2e_screen_colors)"

  e2e_keys_check '[ "$(e2e_screen_colors)" = "$on_chapter" ]' Up
  e2e_keys_check 'page_is 1' Enter

  for case in "${pastes[@]}"; do
    search_by_paste "${case%%|*}" "${case#*|}"
  done

  # In the viewer a paste is no key: the Down after it moves one line on.
  paste "9s p"$'\n'
  e2e_keys_check 'page_is 31' Down

  e2e_keys_check 'shows "QUIT"' Escape
  e2e_keys_check ended Escape
  status=$(e2e_wait_exit 10)
  [ "$status" = 0 ] || e2e_fail "$term: exit status $status"
  e2e_terminal_normal
  until_true '[ -s "$E2E_WORK/flags" ]' "no flags recorded"
  [ "$(cat "$E2E_WORK/flags")" = blocking ] || e2e_fail "$term: the terminal is left non-blocking"
  echo "ok $term"
done
