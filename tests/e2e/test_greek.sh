#!/bin/bash
# Greek typed on the terminal, letter by letter, in a UTF-8 chapter: beta,
# which code page 437 draws with the sharp s's glyph, shows as beta and is
# searched as beta, so the word is found and a look-alike is not.
source "$(dirname "$0")/lib.sh"
e2e_init greek

printf 'Greek beta: \xce\xb2\n1 \xce\xa3\xce\xb5\xcf\x80\xcf\x84\xce\xb5\xce\xbc\xce\xb2\xcf\x81\xce\xaf\xce\xbf\xcf\x85 1939\ndie Stra\xc3\x9fe\n' \
  >"$E2E_WORK/g.txt"

row() { e2e_screen | sed -n "${1}p" | sed 's/ *$//'; }
# Types the phrase one letter at a time, each once the box shows the last.
type_phrase() {  # PHRASE
  local phrase=$1 i
  e2e_keys_until "What are you looking for?" s
  for ((i = 1; i <= ${#phrase}; i++)); do
    e2e_type "${phrase:i-1:1}"
    e2e_wait_for "${phrase:0:i}"
  done
  e2e_keys Enter
}

e2e_run "$E2E_WORK" env TERM=tmux-256color LC_ALL=C.UTF-8 "$E2E_FOLIO" g.txt
e2e_wait_for "made from the files named"
e2e_keys_until "Greek beta:" Enter
[ "$(row 1)" = "Greek beta: β" ] || e2e_fail "row 1 is '$(row 1)'"

type_phrase "σεπτεμβρίου"
e2e_wait_for "Press [Enter] to continue search"
[ "$(row 2)" = "1 Σεπτεμβρίου 1939" ] || e2e_fail "the hit screen's row 2 is '$(row 2)'"
e2e_keys Escape
e2e_wait_gone "Press [Enter] to continue search"

type_phrase "Straβe"
e2e_wait_for "Nothing found."
e2e_keys Escape
e2e_wait_gone "Nothing found."

status=$(e2e_until_exit e2e_keys Escape)
[ "$status" = 0 ] || e2e_fail "status $status"
e2e_terminal_normal
echo "ok"
