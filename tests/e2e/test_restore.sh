#!/bin/bash
# The terminal comes back whatever folio was doing when it was ended from
# outside: showing a chapter with the mouse on, autoscrolling (busy in its
# waits), or waiting for a program that an entry runs. After each signal the
# pane must be in canonical mode with echo, the cursor shown, every mouse
# tracking mode off, the keypad in its normal mode and the normal screen back.
# (test_terminal.sh does the same at the missing-file box.)
source "$(dirname "$0")/lib.sh"
e2e_init restore

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Restoring\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\nA program\r\n'
  printf '\r\n%.0s' $(seq 43)
  printf 'chapter.txt\r\nwait.exe\r\n'
} >"$book/bbok.cfg"
for i in $(seq 1 3000); do printf 'Line %d of the chapter\r\n' "$i"; done >"$book/chapter.txt"
printf '#!/bin/sh\necho $$ > %q\necho "the program runs"\nexec sleep 60\n' "$E2E_WORK/child" \
  >"$book/wait.exe"
chmod +x "$book/wait.exe"

restored() {  # WHAT
  e2e_terminal_normal
  local flags
  flags=$(e2e_tmux display -p -t "$E2E_TARGET" \
    '#{mouse_all_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}#{keypad_flag}')
  [ "$flags" = "00000" ] ||
    e2e_fail "$1: mouse modes or keypad still on (all, button, standard, sgr, keypad: $flags)"
}

# Ends folio with SIGNAL once SETUP has brought it where it is to be ended.
end_with() {  # SIGNAL SETUP
  local signal=$1 setup=$2 status want
  e2e_start "$book" PATH="$book:$PATH"
  e2e_wait_for "The chapter"
  "$setup"
  kill -s "$signal" "$(e2e_pid)"
  status=$(e2e_wait_exit 10)
  want=$((128 + $(kill -l "$signal")))
  [ "$status" = "$want" ] || e2e_fail "SIG$signal in $setup: status $status, want $want"
  restored "SIG$signal in $setup"
}

in_chapter() {
  e2e_keys_until "[Esc] to Quit" Enter
  local mouse
  mouse=$(e2e_tmux display -p -t "$E2E_TARGET" '#{mouse_any_flag}')
  [ "$mouse" = 1 ] || e2e_fail "mouse tracking is not on in the viewer"
}

autoscrolling() {
  in_chapter
  e2e_keys 9
  e2e_wait_gone "Line 1 of the chapter" 5  # the page is moving
}

in_program() {
  e2e_keys Down
  e2e_keys_until "the program runs" Enter
}

for signal in TERM HUP INT SEGV ABRT; do
  end_with "$signal" in_chapter
  end_with "$signal" autoscrolling
done
# While a program runs, Ctrl-C belongs to it; the requests to end still end
# folio, and the program with it.
gone() { ! kill -0 "$1" 2>/dev/null; }
for signal in TERM HUP; do
  end_with "$signal" in_program
  child=$(cat "$E2E_WORK/child")
  for ((i = 0; i < 40; i++)); do gone "$child" && break; sleep 0.05; done
  gone "$child" || e2e_fail "SIG$signal: the program outlived folio"
done

echo "ok"
