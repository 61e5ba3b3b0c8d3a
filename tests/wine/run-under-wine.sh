#!/bin/sh
# Runs a Windows program under Wine for the tests and returns its exit code.
#
#   run-under-wine.sh [--prefix DIR] [--map X=DIR]... [--display] PROGRAM.exe [ARGS...]
#
#   --prefix DIR  the Wine prefix (default: $WINEPREFIX, else ./wineprefix). It is created
#                 on first use (about 10 s) and reused afterwards.
#   --map X=DIR   makes drive X: of the prefix show the host folder DIR (created if missing)
#                 for this and later runs. Several may be given.
#   --display     runs the program on a headless X server (Xvfb) started for this run and
#                 stopped afterwards. Programs that open no window do not need it.
#
# Wine's 64-bit loader is not on PATH on Debian; KOLVAR_WINE overrides where it is.
set -eu

wine=${KOLVAR_WINE:-/usr/lib/wine/wine64}
prefix=${WINEPREFIX:-$PWD/wineprefix}
maps=""
display=0

while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --map) maps="$maps $2"; shift 2 ;;
    --display) display=1; shift ;;
    --) shift; break ;;
    -*) echo "run-under-wine.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: run-under-wine.sh [options] PROGRAM.exe [ARGS...]" >&2; exit 2; }

mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko installers: the tests need neither, and they would ask for a window.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# Create the prefix once; a lock keeps parallel tests from building it twice.
(
  flock 9
  # A prefix made before Wine's 32-bit half was installed cannot start 32-bit programs; where
  # that half now runs, such a prefix is made again.
  if [ -f "$prefix/system.reg" ] && [ ! -f "$prefix/drive_c/windows/syswow64/kernel32.dll" ] &&
    /usr/lib/wine/wine --version >/dev/null 2>&1; then
    "${KOLVAR_WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null || true
    find "$prefix" -mindepth 1 -delete
  fi
  if [ ! -f "$prefix/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "${KOLVAR_WINESERVER:-/usr/lib/wine/wineserver64}" -w
  fi
) 9>"$prefix.lock"

for map in $maps; do
  letter=$(printf '%s' "${map%%=*}" | tr 'A-Z' 'a-z')
  folder=${map#*=}
  mkdir -p "$folder"
  ln -sfn "$(cd "$folder" && pwd)" "$prefix/dosdevices/$letter:"
done

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT INT TERM

if [ "$display" = 1 ]; then
  # A display number nobody uses: the first free lock file from :90 on.
  number=90
  while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$number"
  tries=0
  while [ ! -e "/tmp/.X11-unix/X$number" ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
fi

status=0
"$wine" "$@" || status=$?
exit $status
