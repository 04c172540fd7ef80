#!/bin/bash
# A journey through the sample book with folio under valgrind's memcheck (or,
# for a build with AddressSanitizer, its leak check) in tmux: the menu, a long chapter paged to its end and back, searched,
# autoscrolled, its help page and the print question (with a printer that
# fails), the UTF-8 chapter, a chapter that is not there, and the way out.
# Memcheck must report no error and no lost block. The terminal library's own
# caches, which live until the process ends, are suppressed (valgrind.supp).
source "$(dirname "$0")/lib.sh"
e2e_init valgrind

SOURCE_DIR=${FOLIO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
book="$E2E_WORK/book"
cp -r "$SOURCE_DIR/examples/book" "$book"
# An entry whose file has gone, and a printer that refuses.
sed -i '0,/^making.txt\r$/s//missing.txt\r/' "$book/bbok.cfg"
bin="$E2E_WORK/bin"
mkdir -p "$bin"
printf '#!/bin/sh\ncat >/dev/null\necho "lp: the printer is out of paper" >&2\nexit 1\n' >"$bin/lp"
chmod +x "$bin/lp"
log="${FOLIO_VALGRIND_LOG:-$E2E_WORK/memcheck.log}"

# A build with AddressSanitizer cannot run under memcheck; its own leak
# check runs at exit instead and writes a report when it finds anything.
if grep -qa __asan_init "$E2E_FOLIO"; then
  checker=(env "ASAN_OPTIONS=detect_leaks=1:log_path=$E2E_WORK/asan")
else
  command -v valgrind >/dev/null || { echo "e2e: valgrind is not installed" >&2; exit 1; }
  # Valgrind runs the program many times slower; each wait allows for it.
  checker=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible --num-callers=30
    --suppressions="$(cd "$(dirname "$0")" && pwd)/valgrind.supp" --log-file="$log")
fi
e2e_run "$book" env TERM=tmux-256color LC_ALL=C.UTF-8 PATH="$bin:$PATH" "${checker[@]}" "$E2E_FOLIO"
e2e_wait_for "QUIT" 60

# Whether the menu's highlight bar (black on white) stands on the entry TEXT:
# the last colour change before TEXT on its row sets background 47.
bar_on() {  # TEXT
  e2e_screen_colors | python3 -c '
import re, sys
text = sys.argv[1]
for line in sys.stdin.read().split("\n"):
    at = line.find(text)
    if at >= 0:
        codes = re.findall(r"\x1b\[([0-9;]*)m", line[:at])
        sys.exit(0 if codes and "47" in codes[-1].split(";") else 1)
sys.exit(1)' "$1"
}

# Moves the highlight down to the entry TEXT, one key at a time, each sent
# again until the bar has moved (a key typed while folio is busy is dropped).
choose() {  # TEXT
  local i j
  for ((i = 0; i < 12; i++)); do
    bar_on "$1" && return 0
    local before
    before=$(e2e_screen_colors)
    e2e_keys Down
    for ((j = 0; j < 100; j++)); do
      [ "$(e2e_screen_colors)" != "$before" ] && break
      sleep 0.05
    done
  done
  bar_on "$1" || e2e_fail "the highlight did not reach \"$1\""
}

open_entry() {  # ENTRY TEXT-OF-WHAT-OPENS
  choose "$1"
  e2e_keys_until "$2" Enter
}

open_entry "A reader's almanac" "[Esc] to Quit"
e2e_keys_until "HELP SCREEN" F1
e2e_keys_until "[Esc] to Quit" x
for ((i = 0; i < 30; i++)); do e2e_keys PageDown; done
last_line=$(tr -d '\r' <"$book/almanac.txt" | grep -v '^ *$' | tail -n 1 | cut -c1-40)
e2e_keys_until "$last_line" End
for ((i = 0; i < 30; i++)); do e2e_keys PageUp; done
e2e_keys_until "What are you looking for?" S
e2e_type "the"
e2e_keys_until "to continue search" Enter
e2e_keys Enter
e2e_keys x
e2e_wait_for "[Esc] to Quit" 60
e2e_keys 9
sleep 1
e2e_keys x
e2e_keys_until "Do you want a paper copy?" P
e2e_keys_until "The chapter could not be printed." y
e2e_keys_until "[Esc] to Quit" x
e2e_keys_until "QUIT" Escape

open_entry "Letters from a journey" "[Esc] to Quit"
e2e_keys PageDown
e2e_keys_until "QUIT" Escape
open_entry "Making a book" "CANNOT READ FILE: missing.txt"
e2e_keys_until "QUIT" x
e2e_keys Escape
status=$(e2e_wait_exit 60)
[ "$status" = 0 ] || e2e_fail "folio under valgrind: exit status $status"
e2e_terminal_normal

if [ "${checker[0]}" = env ]; then
  if compgen -G "$E2E_WORK/asan*" >/dev/null; then
    cat "$E2E_WORK"/asan* >&2
    e2e_fail "the leak check found something"
  fi
  echo "ok (LeakSanitizer)"
  exit 0
fi
grep -q "ERROR SUMMARY: 0 errors" "$log" || {
  cat "$log" >&2
  e2e_fail "memcheck found errors"
}
for kind in "definitely lost" "indirectly lost" "possibly lost"; do
  if grep -q "$kind:" "$log" && ! grep -q "$kind: 0 bytes in 0 blocks" "$log"; then
    cat "$log" >&2
    e2e_fail "memcheck: $kind"
  fi
done
grep -E "in use at exit|ERROR SUMMARY" "$log" | sed 's/^==[0-9]*== */valgrind: /'
echo "ok"
