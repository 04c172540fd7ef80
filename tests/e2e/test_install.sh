#!/usr/bin/env bash
# Installation: cmake --install and make install into a staging directory hold
# exactly the binary, the compressed manual page, the sample book, the
# copyright file and the changelog; make uninstall takes them away again; the
# manual page renders without warnings; the installed binary reads the
# installed book in tmux; the Debian package from make deb holds the same
# files (and lintian's overrides), declares the libraries it needs and its
# maintainer, lintian finds no error or warning in it, and its binary has
# the distribution's hardening: no hardening tag from lintian, even among
# the overridden ones, and hardening-check finds every feature.
# Usage: test_install.sh PATH-TO-FOLIO (its directory is the build directory)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SOURCE_DIR=${FOLIO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
BUILD_DIR=$(dirname "$E2E_FOLIO")
e2e_init install

for tool in cmake cpack dpkg-deb man groff make gzip; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh)"
done

# The files an installation under PREFIX must hold, relative to the root.
expected_files() {
  local prefix=${1#/} name
  echo "$prefix/bin/folio"
  echo "$prefix/share/man/man1/folio.1.gz"
  echo "$prefix/share/doc/folio/copyright"
  echo "$prefix/share/doc/folio/changelog.Debian.gz"
  for name in "$SOURCE_DIR"/examples/book/*; do
    echo "$prefix/share/folio/examples/book/$(basename "$name")"
  done
}

# Fails unless ROOT holds exactly the files of an installation under PREFIX,
# with the book's files unchanged and the binary executable.
expect_installation() {
  local root=$1 prefix=$2 got want name
  got=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  want=$(expected_files "$prefix" | LC_ALL=C sort)
  [ "$got" = "$want" ] || e2e_fail "installed under $root:
$got
want:
$want"
  [ -x "$root$prefix/bin/folio" ] || e2e_fail "$root$prefix/bin/folio is not executable"
  for name in "$SOURCE_DIR"/examples/book/*; do
    cmp -s "$name" "$root$prefix/share/folio/examples/book/$(basename "$name")" ||
      e2e_fail "the installed $(basename "$name") differs from examples/book"
  done
}

# ------------------------------------------------ cmake --install with DESTDIR

ROOT="$E2E_WORK/root"
DESTDIR="$ROOT" cmake --install "$BUILD_DIR" --prefix /usr >"$E2E_WORK/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
expect_installation "$ROOT" /usr

# ------------------------------------------- make install and make uninstall
# The make target "build" is taken as done (-o), so the test builds nothing.

STAGE="$E2E_WORK/stage"
make_in_source() {
  make -s -C "$SOURCE_DIR" -o build BUILD="$BUILD_DIR" INSTALLED="$E2E_WORK/installed.txt" "$@" \
    >"$E2E_WORK/make.log" 2>&1 || e2e_fail "make $* failed: $(cat "$E2E_WORK/make.log")"
}
make_in_source install DESTDIR="$STAGE" PREFIX=/usr/local
expect_installation "$STAGE" /usr/local
touch "$STAGE/usr/local/bin/other-program"  # not ours: must stay
make_in_source uninstall
left=$(cd "$STAGE" && find . | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = ". ./usr ./usr/local ./usr/local/bin ./usr/local/bin/other-program ./usr/local/share ./usr/local/share/doc ./usr/local/share/man ./usr/local/share/man/man1 " ] ||
  e2e_fail "make uninstall left: $left"

# ------------------------------------------------------------- the man page

PAGE="$ROOT/usr/share/man/man1/folio.1.gz"
warnings=$(gzip -dc "$PAGE" | groff -ww -man -Tutf8 -z 2>&1)
[ -z "$warnings" ] || e2e_fail "groff warns about folio.1: $warnings"
rendered=$(MANPAGER=cat MANWIDTH=80 man --warnings -l "$PAGE" 2>"$E2E_WORK/man.err")
[ -s "$E2E_WORK/man.err" ] && e2e_fail "man warns about folio.1: $(cat "$E2E_WORK/man.err")"
for section in NAME SYNOPSIS DESCRIPTION "BOOK FORMAT" KEYS MOUSE SOUND PRINTING ENVIRONMENT \
  "EXIT STATUS" FILES; do
  grep -q "^$section\$" <<<"$rendered" || e2e_fail "the man page has no section $section"
done
# The sample book's place as the page names it is where it was installed.
grep -qF "/usr/share/folio/examples/book" <<<"$rendered" ||
  e2e_fail "the man page does not name /usr/share/folio/examples/book"

# ----------------------------------- the installed binary on the installed book

BOOK="$ROOT/usr/share/folio/examples/book"
E2E_FOLIO="$ROOT/usr/bin/folio"

screen_has() { e2e_screen | grep -qF -- "$1"; }
at_menu() { screen_has "QUIT" && ! screen_has "Press [F1] for Help"; }
# The highlight bar (black on white) stands on QUIT.
bar_on_quit() { e2e_screen_colors | grep -qE $'\e\\[30m\e\\[47m *QUIT'; }
ended() { [ -f "$E2E_WORK/status" ]; }

# Keys typed while folio is busy (a sound cue, a chapter loading) are thrown
# away, so a key is sent again until CHECK holds.
press_until() {
  local check=$1 i j
  shift
  for ((i = 0; i < 4; i++)); do
    e2e_keys "$@"
    for ((j = 0; j < 30; j++)); do
      $check && return 0
      sleep 0.05
    done
  done
  e2e_fail "keys '$*' did not lead to: $check"
}

e2e_start "$BOOK"
e2e_wait_for "The Sample Book"
e2e_wait_for "QUIT"
press_until "screen_has WELCOME" Enter
screen_has "Press [F1] for Help" || e2e_fail "no status line under the chapter"
press_until at_menu Escape
press_until bar_on_quit Up
press_until ended Enter
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "the installed folio ended with status $status, want 0"
e2e_terminal_normal

# --------------------------------------------------------- the Debian package
# make deb builds a tree of its own; "build" is taken as done, as above.

DEB_BUILD="$E2E_WORK/deb-build"
make -s -C "$SOURCE_DIR" -o deps deb DEB_BUILD="$DEB_BUILD" JOBS=4 >"$E2E_WORK/deb.log" 2>&1 ||
  e2e_fail "make deb failed: $(tail -n 20 "$E2E_WORK/deb.log")"
debs=("$DEB_BUILD"/folio_*.deb)
[ -f "${debs[0]}" ] || e2e_fail "make deb made no folio_*.deb: $(ls "$DEB_BUILD")"
deb=${debs[0]}
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./||' | LC_ALL=C sort)
want=$({ expected_files /usr; echo usr/share/lintian/overrides/folio; } | LC_ALL=C sort)
[ "$contents" = "$want" ] || e2e_fail "the package holds:
$contents
want:
$want"
field() { dpkg-deb -f "$deb" "$1"; }
# tinfo is a shared library in the package, so Debian's updates of it count.
for library in libtinfo6 libc6; do
  grep -q "$library" <<<"$(field Depends)" || e2e_fail "the package does not depend on $library: $(field Depends)"
done
grep -q "libasound2" <<<"$(field Recommends)" || e2e_fail "the package does not recommend ALSA"
[ "$(field Suggests)" = dosbox ] || e2e_fail "the package suggests: $(field Suggests)"
[[ $(field Version) == *-1 ]] || e2e_fail "the package's version is $(field Version)"
maintainer=$(field Maintainer)
[[ $maintainer == *?" <"?*@?*">" && $maintainer != *localhost* ]] ||
  e2e_fail "the package's maintainer is \"$maintainer\""

# True if TOOL is installed; else false after a note, or a failure under CI.
have_tool() {
  command -v "$1" >/dev/null && return 0
  case "${CI:-}" in
    "" | false | 0) echo "skipped $1: not installed (bash scripts/install-deps.sh test)" ;;
    *) e2e_fail "$1 is not installed; CI needs it (bash scripts/install-deps.sh test)" ;;
  esac
  return 1
}

if have_tool lintian; then
  # Every tag, the overridden ones as O:, and fails on the lines only (an
  # overridden warning shown would fail --fail-on).
  lintian -I --show-overrides --fail-on none "$deb" >"$E2E_WORK/lintian.log" 2>&1 ||
    e2e_fail "lintian: $(grep -v 'root privileges' "$E2E_WORK/lintian.log")"
  grep -E '^[EW]: ' "$E2E_WORK/lintian.log" && e2e_fail "lintian reports the lines above"
  grep -E '^[EWIO]: folio: hardening-' "$E2E_WORK/lintian.log" &&
    e2e_fail "the package lacks the hardening above (make deb takes dpkg-buildflags' flags)"
fi
# Debian 12's flags have no control-flow protection, which the tool would
# also ask for.
if have_tool hardening-check; then
  dpkg-deb -x "$deb" "$E2E_WORK/deb-root"
  hardening-check --nocfprotection "$E2E_WORK/deb-root/usr/bin/folio" >"$E2E_WORK/hardening.log" 2>&1 ||
    e2e_fail "hardening-check: $(cat "$E2E_WORK/hardening.log")"
fi

# The maintainer can be given; the changelog is signed with it too.
cmake -S "$SOURCE_DIR" -B "$DEB_BUILD" "-DFOLIO_MAINTAINER=Jane Reader <jane@example.org>" \
  >"$E2E_WORK/deb.log" 2>&1 || e2e_fail "configuring with a maintainer failed: $(cat "$E2E_WORK/deb.log")"
cmake --build "$DEB_BUILD" -j 4 >>"$E2E_WORK/deb.log" 2>&1 &&
  (cd "$DEB_BUILD" && cpack -G DEB) >>"$E2E_WORK/deb.log" 2>&1 ||
  e2e_fail "the package with a maintainer failed: $(tail -n 20 "$E2E_WORK/deb.log")"
[ "$(field Maintainer)" = "Jane Reader <jane@example.org>" ] ||
  e2e_fail "the maintainer given became \"$(field Maintainer)\""
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/folio/changelog.Debian.gz | gzip -dc |
  grep -q "^ -- Jane Reader <jane@example.org>  " || e2e_fail "the changelog is not signed by the maintainer"

echo "install: all checks passed"
