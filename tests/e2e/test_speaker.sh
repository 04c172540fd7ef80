#!/bin/bash
# The speaker end to end: with the default audio device pointed at a WAV file
# (ALSA's file plugin over its null device, set up in a private HOME), folio
# is started on a one-chapter book and quit with Esc; the recording must hold
# the opening sweep (60 tones, 100 to 6000 Hz, 168 ms) and end with the
# closing one (6000 down to 100 Hz, 141 ms), checked sample by sample. A book
# with no sound never opens the device.
source "$(dirname "$0")/lib.sh"
e2e_init speaker

# A build without the sound library has no device to record (its speaker is
# silent by design); the build's cache says which kind this binary is.
cache="$(dirname "$E2E_FOLIO")/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -q '^ALSA_FOUND:INTERNAL=1$' "$cache"; then
  echo "skipped: folio was built without ALSA"
  exit 0
fi

home="$E2E_WORK/home"
book="$E2E_WORK/book"
wav="$E2E_WORK/speaker.wav"
mkdir -p "$home" "$book"
cat >"$home/.asoundrc" <<ASOUNDRC
pcm.!default {
  type file
  slave.pcm "null"
  file "$wav"
  format "wav"
}
ASOUNDRC

# Three titles, the sound and centring lines empty, one entry on line 6 and
# its file name on line 51.
{
  printf 'Speaker test\r\nA book of one page\r\nfor the sound cues\r\n'
  printf '\r\n\r\n'
  printf 'Chapter\r\n'
  for ((line = 7; line <= 50; line++)); do printf '\r\n'; done
  printf 'chapter.txt\r\n'
} >"$book/bbok.cfg"
printf 'The only page of the book.\r\n' >"$book/chapter.txt"

e2e_start "$book" HOME="$home"
e2e_wait_for "QUIT"
e2e_keys Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "folio ended with status $status"
e2e_terminal_normal
[ -s "$wav" ] || e2e_fail "nothing was recorded from the speaker in $wav"
/usr/bin/python3 "$(dirname "$0")/analyse_wav.py" "$wav" || e2e_fail "the recorded sweeps are wrong"

# A book whose sound line says "no sound" never opens the device: the file
# plugin would have made the recording file on opening.
rm -f "$wav"
sed -i '4s/^/no sound/' "$book/bbok.cfg"
e2e_start "$book" HOME="$home"
e2e_wait_for "QUIT"
e2e_keys_until "The only page" Enter
e2e_keys_until "QUIT" Escape
e2e_keys Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "the silent book ended with status $status"
[ ! -e "$wav" ] || e2e_fail "a book with no sound opened the audio device"
echo "ok"
