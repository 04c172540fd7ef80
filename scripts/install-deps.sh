#!/usr/bin/env bash
# Installs the Debian packages folio needs to build and test, when any is missing.
# dpkg-dev and file are make deb's: dpkg-buildflags gives the package's flags,
# and CPack finds its libraries' packages with dpkg-shlibdeps and file.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  libncurses-dev ncurses-term libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  tmux python3 python3-pyte less valgrind locales
  groff-base man-db
  dpkg-dev file
)

# Extra groups: `install-deps.sh clang` adds clang, the second compiler that
# scripts/test-builds.sh builds with, `install-deps.sh fuzz` clang and its fuzzer runtime,
# `install-deps.sh print` the CUPS spooler for the printing tests,
# `install-deps.sh docs` the imaging library and fonts that draw the README's pictures,
# `install-deps.sh test` DOSBox for the DOS programs' test, and lintian and devscripts'
# hardening-check for the package's,
# `install-deps.sh format` clang-format, which CI runs over the sources,
# `install-deps.sh bench` vim, the second program `make bench` compares folio with, and the
# ssh server and client that bench/esc_wait.py runs keys through.
for group in "$@"; do
  case "$group" in
    clang) packages+=(clang) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    print) packages+=(cups-daemon cups-client) ;;
    docs) packages+=(python3-pil fonts-dejavu-core fonts-unifont) ;;
    test) packages+=(dosbox lintian devscripts) ;;
    format) packages+=(clang-format) ;;
    bench) packages+=(vim openssh-server openssh-client) ;;
    *) echo "unknown group: $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "folio needs these packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && $cmd" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$cmd
