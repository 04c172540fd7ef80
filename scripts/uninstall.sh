#!/usr/bin/env bash
# Removes the files that `make install` recorded, then the directories of
# folio's own (share/folio and share/doc/folio, and below) left empty.
# Usage: scripts/uninstall.sh FILE-LIST
set -uo pipefail

list=${1:?usage: uninstall.sh FILE-LIST}
if [ ! -f "$list" ]; then
  echo "uninstall: $list does not exist; nothing was installed with make install" >&2
  exit 1
fi

failed=0
dirs=()
while IFS= read -r path || [ -n "$path" ]; do  # the list has no final line end
  [ -n "$path" ] || continue
  if [ -f "$path" ] || [ -L "$path" ]; then
    if rm -f -- "$path"; then echo "removed $path"; else failed=1; fi
  fi
  root=""
  case "$path" in
    */share/folio/*) root="${path%%/share/folio/*}/share/folio" ;;
    */share/doc/folio/*) root="${path%%/share/doc/folio/*}/share/doc/folio" ;;
  esac
  if [ -n "$root" ]; then
    # Every directory from the file's up to folio's own.
    dir=$(dirname -- "$path")
    while [ "${#dir}" -ge "${#root}" ]; do
      dirs+=("$dir")
      dir=$(dirname -- "$dir")
    done
  fi
done <"$list"

# Deepest first; a directory that still holds something stays.
if [ ${#dirs[@]} -gt 0 ]; then
  while IFS= read -r dir; do
    rmdir -- "$dir" 2>/dev/null && echo "removed $dir/"
  done < <(printf '%s\n' "${dirs[@]}" | LC_ALL=C sort -ru)
fi

if [ "$failed" -ne 0 ]; then
  echo "uninstall: some files could not be removed (do you need to be root?)" >&2
  exit 1
fi
rm -f -- "$list"
