#!/usr/bin/env bash
# Two builds of the same source, copied into two different folders and built at different
# times, under different time zones and locales, must give byte-identical Kolvar.exe and
# KolvarCheck.exe (x86_64; the i686 build takes the same flags).
#   build_twice.sh SOURCE_DIR
set -euo pipefail

source_dir="$1"
work="$(mktemp -d /tmp/kolvar-repro.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# The tracked files only, as a clone would hold them; outside a clone, all but the builds.
copy_source() {
  mkdir -p "$1"
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z | (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$1"
  else
    (cd "$source_dir" && tar --exclude=./build -cf - .) | tar -xf - -C "$1"
  fi
}

build() {  # source, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-x86_64.cmake" >/dev/null
  cmake --build "$2" -j2 --target Kolvar KolvarCheck >/dev/null
}

copy_source "$work/a/src"
copy_source "$work/second-place/deeper/kolvar"
TZ=UTC LC_ALL=C build "$work/a/src" "$work/a/build"
sleep 1
TZ=Asia/Tokyo LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=1 build "$work/second-place/deeper/kolvar" \
  "$work/second-place/out"

status=0
for exe in Kolvar.exe KolvarCheck.exe; do
  a="$work/a/build/$exe" b="$work/second-place/out/$exe"
  if cmp -s "$a" "$b"; then
    echo "same: $exe $(sha256sum "$a" | cut -d' ' -f1)"
  else
    echo "DIFFERENT: $exe"
    cmp -l "$a" "$b" | head -20
    status=1
  fi
done
# The PE header's link time stays zero (the epoch).
for exe in Kolvar.exe KolvarCheck.exe; do
  stamp="$(TZ=UTC x86_64-w64-mingw32-objdump -p "$work/a/build/$exe" | grep '^Time/Date')"
  echo "$exe: $stamp"
  [[ "$stamp" == *"Jan  1 00:00:00 1970"* ]] || status=1
done
exit $status
