#!/bin/bash
# Every resize redraws the chapter page at once, whatever the new size: 80 x
# 25 and more shows the screen whole and centred, 80 x 24 drops the first
# row while the last one holds the status line, anything smaller shows what
# fits above a notice on the terminal's last row. A SIGWINCH with no change
# of size redraws too: what something else wrote onto the terminal is gone.
source "$(dirname "$0")/lib.sh"
e2e_init resize

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Sizes\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\n'
  printf '\r\n%.0s' $(seq 44)
  printf 'chapter.txt\r\n'
} >"$book/bbok.cfg"
for i in $(seq 1 3000); do printf 'Line %d of the chapter, %s\r\n' "$i" "${i//?/=}"; done \
  >"$book/chapter.txt"

# What a terminal of WIDTH x HEIGHT shows of the 80 x 25 screen in $screen.
expected() {  # WIDTH HEIGHT
  local width=$1 height=$2 i line pad first=0 rows=25 left top notice=""
  if ((width >= 80 && height >= 25)); then
    top=$(((height - 25) / 2))
    left=$(((width - 80) / 2))
  elif ((width >= 80 && height == 24)); then
    top=0 first=1 rows=24
    left=$(((width - 80) / 2))
  else
    top=0 left=0 rows=$((height - 1 < 25 ? height - 1 : 25))
    notice=" folio needs a terminal of 80 x 24; this one is $width x $height "
  fi
  pad=$(printf '%*s' "$left" "")
  for ((i = 0; i < top; i++)); do echo; done
  for ((i = first; i < first + rows; i++)); do
    line="${pad}${screen_rows[i]}"
    line=${line:0:width}
    echo "${line%"${line##*[! ]}"}"
  done
  if [ -n "$notice" ]; then
    line=${notice:0:width}
    echo "${line%"${line##*[! ]}"}"
  else
    for ((i = top + rows; i < height; i++)); do echo; done
  fi
}

# Polls until the pane shows what is expected at WIDTH x HEIGHT.
wait_expected() {  # WIDTH HEIGHT WHAT
  local want i
  want=$(expected "$1" "$2")
  for ((i = 0; i < 100; i++)); do
    [ "$(e2e_screen)" = "$want" ] && return 0
    sleep 0.05
  done
  diff <(echo "$want") <(e2e_screen) >&2
  e2e_fail "$3: the page is not drawn as it should be at $1 x $2"
}

e2e_start "$book"
e2e_wait_for "The chapter"
e2e_keys_until "Line 1 of the chapter" Enter
e2e_keys_until "Line 47 of the chapter" PageDown
screen=$(e2e_screen)
mapfile -t screen_rows <<<"$screen"
[ "${#screen_rows[@]}" = 25 ] || e2e_fail "the 80 x 25 screen has ${#screen_rows[@]} rows"
tty=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_tty}')
pid=$(e2e_pid)

for size in 80x25 81x26 100x30 120x40 200x60 80x24 120x24 79x25 80x23 60x20 30x5 10x2 1x1 80x25; do
  width=${size%x*} height=${size#*x}
  e2e_tmux resize-window -t "$E2E_TARGET" -x "$width" -y "$height"
  wait_expected "$width" "$height" "resized to $size"
  # Something else writes onto the terminal; a SIGWINCH puts the page back.
  printf '\e[1;1H#\e[%d;%dH#' "$height" "$width" >"$tty"
  e2e_wait_for "#" 5
  kill -s WINCH "$pid"
  wait_expected "$width" "$height" "SIGWINCH at $size"
done

status=$(e2e_until_exit e2e_keys Escape)
[ "$status" = 0 ] || e2e_fail "status $status after the resizes"
e2e_terminal_normal
echo "ok"
