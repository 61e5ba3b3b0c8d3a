#!/usr/bin/env bash
# The Wine world of the end-to-end tests, driven by ctest:
#   wine-env.sh setup   STATE [WINBUILD [SLOWFS]]
#                                       start Xvfb, make (or reuse) the prefix, map D: and E:
#                                       (and F:, a 4 MB tmpfs, when mounting is allowed); with
#                                       WINBUILD, X: is a CD-ROM drive holding an ISO 9660 image
#                                       of the sample disc; with SLOWFS (tests/fuse), S: is a
#                                       slow and faulty disc and W: a writable drive whose
#                                       writes can be held (all through FUSE, where it works)
#   wine-env.sh run     STATE WINBUILD  run kolvar_e2e.exe of the cross build with the rest of the
#                                       arguments (a --gtest_filter)
#   wine-env.sh cleanup STATE           stop the wineserver and Xvfb, unmount F:, X: and S:
# STATE is a folder of the host build: prefix/, drives/d (the disc, D:), drives/e (E:), xvfb.pid,
# display. The driver itself empties D: and E: before each test.
set -euo pipefail

action="$1"
state="$2"
shift 2

export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko install prompts
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[[ -x "$wine" ]] || wine="$(command -v wine64 || command -v wine)"
[[ -x "$wineserver" ]] || wineserver="$(command -v wineserver)"
export WINELOADER="$wine" WINESERVER="$wineserver"

# Z:\ is Wine's view of the Unix root.
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

unmount() {
  if mountpoint -q "$1"; then umount "$1" 2>/dev/null || fusermount3 -u "$1" 2>/dev/null || true; fi
}

# X: is the sample disc as a real CD would hold it: demo/ plus Kolvar.exe and the probe standing
# in for the installer and the tools, as an ISO 9660 image (Joliet names, read-only Rock Ridge
# modes) mounted through fuseiso, and a drive that Wine reports as a CD-ROM.
map_cd() {
  local winbuild="$1" disc="$state/cd/disc" image="$state/cd/disc.iso" mnt="$state/drives/x"
  rm -f "$WINEPREFIX/dosdevices/x:" "$WINEPREFIX/dosdevices/x::"
  unmount "$mnt"
  if ! command -v genisoimage >/dev/null || ! command -v fuseiso >/dev/null || [[ ! -e /dev/fuse ]]; then
    echo "wine-env: no CD-ROM drive X: (needs genisoimage, fuseiso and /dev/fuse); the disc tests will skip"
    return 0
  fi
  rm -rf "$disc"
  mkdir -p "$disc" "$mnt"
  cp -r "$repo/demo/." "$disc/"
  rm -f "$disc/.gitattributes"
  mkdir -p "$disc/TOOLS"
  cp "$winbuild/Kolvar.exe" "$disc/Kolvar.exe"
  for stand_in in DISK1/SETUP.EXE TOOLS/UNZIP.EXE TOOLS/VIEW.EXE; do
    cp "$winbuild/tests/e2e/probe.exe" "$disc/$stand_in"
  done
  genisoimage -quiet -J -r -V KOLVAR_DEMO -o "$image" "$disc"
  if ! fuseiso "$image" "$mnt" 2>"$state/cd/fuseiso.log" || ! mountpoint -q "$mnt"; then
    echo "wine-env: cannot mount the disc image through FUSE ($(cat "$state/cd/fuseiso.log")); the disc tests will skip"
    return 0
  fi
  ln -sfn "$mnt" "$WINEPREFIX/dosdevices/x:"
  "$wine" reg add 'HKLM\Software\Wine\Drives' /v x: /d cdrom /f >/dev/null 2>&1
}

# S: serves drives/s-source through slowfs: reading SLOW.BIN is held 5 s once per open when it
# reaches 1 MiB, reading BAD.BIN fails (EIO) from 1 MiB on. The held reads are logged to
# slowfs.log. The tests write their files into drives/s-source (through Z:).
map_slow_disc() {
  local slowfs="$1" mnt="$state/drives/s"
  rm -f "$WINEPREFIX/dosdevices/s:"
  unmount "$mnt"
  if [[ ! -x "$slowfs" || ! -e /dev/fuse ]]; then
    echo "wine-env: no slow disc S: (needs slowfs, built with libfuse3, and /dev/fuse); the slow disc tests will skip"
    return 0
  fi
  mkdir -p "$mnt" "$state/drives/s-source"
  rm -f "$state/slowfs.log"
  if ! "$slowfs" "$state/drives/s-source" "$mnt" --delay=SLOW.BIN:1048576:5000 \
    --eio=BAD.BIN:1048576 --log="$state/slowfs.log" || ! mountpoint -q "$mnt"; then
    echo "wine-env: cannot mount slowfs; the slow disc tests will skip"
    return 0
  fi
  ln -sfn "$mnt" "$WINEPREFIX/dosdevices/s:"
}

# W: is a writable drive served from drives/w-source through slowfs, whose writes wait while
# the file hold-writes exists (a slow stick holding the last pieces); held writes are logged to
# heldfs.log.
map_held_drive() {
  local slowfs="$1" mnt="$state/drives/w"
  rm -f "$WINEPREFIX/dosdevices/w:"
  unmount "$mnt"
  [[ -x "$slowfs" && -e /dev/fuse ]] || return 0
  rm -rf "$state/drives/w-source"
  mkdir -p "$mnt" "$state/drives/w-source"
  rm -f "$state/heldfs.log" "$state/hold-writes"
  if ! "$slowfs" "$state/drives/w-source" "$mnt" --writable \
    --hold-writes-while="$state/hold-writes" --log="$state/heldfs.log" || ! mountpoint -q "$mnt"; then
    echo "wine-env: cannot mount the held drive W:; the held-write tests will skip"
    return 0
  fi
  ln -sfn "$mnt" "$WINEPREFIX/dosdevices/w:"
}

# Whether a services.exe of this prefix runs (Wine's processes carry WINEPREFIX).
services_running() {
  local pid
  for pid in $(pgrep -x services.exe 2>/dev/null || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# One persistent wineserver for the prefix, and Wine's own services started detached from any
# test's output: started by a test, they would hold its output pipe open for the rest of the run.
start_services_afresh() {
  "$wineserver" -k 2>/dev/null || true
  setsid "$wineserver" -p >/dev/null 2>&1 </dev/null || true
  setsid "$wine" wineboot >/dev/null 2>&1 </dev/null || true
}

start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$state/xvfb.log" 2>&1 </dev/null &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do
      if [[ -e "/tmp/.X11-unix/X$n" ]]; then
        echo ":$n" >"$state/display"
        return 0
      fi
      kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
      sleep 0.1
    done
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
  done
  echo "wine-env: cannot start Xvfb" >&2
  return 1
}

stop_xvfb() {
  if [[ -f "$state/xvfb.pid" ]]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid" "$state/display"
  fi
}

case "$action" in
  setup)
    mkdir -p "$state/drives/d" "$state/drives/e"
    # A persistent wineserver left by an earlier run that did not clean up would make every
    # "wineserver -w" below wait for good: end it first.
    "$wineserver" -k 2>/dev/null || true
    stop_xvfb
    start_xvfb
    export DISPLAY="$(cat "$state/display")"
    # A prefix made before Wine's 32-bit half was installed cannot start 32-bit programs ("could
    # not load kernel32.dll"); where that half now runs, such a prefix is made again.
    if [[ -f "$WINEPREFIX/system.reg" && ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]] &&
      /usr/lib/wine/wine --version >/dev/null 2>&1; then
      echo "wine-env: the prefix $WINEPREFIX lacks Wine's 32-bit half; making it again"
      "$wineserver" -k 2>/dev/null || true
      rm -rf "$WINEPREFIX"
    fi
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
      echo "wine-env: creating the Wine prefix $WINEPREFIX"
      "$wine" wineboot --init >"$state/wineboot.log" 2>&1
      "$wineserver" -w
    fi
    ln -sfn "$state/drives/d" "$WINEPREFIX/dosdevices/d:"
    ln -sfn "$state/drives/e" "$WINEPREFIX/dosdevices/e:"
    # F: is a small disk of its own (a 4 MB tmpfs) that really fills up, where this user may
    # mount one (root); elsewhere there is no F: and the full-disk test skips itself.
    mkdir -p "$state/drives/f"
    if mountpoint -q "$state/drives/f" ||
      mount -t tmpfs -o size=4m tmpfs "$state/drives/f" 2>/dev/null; then
      ln -sfn "$state/drives/f" "$WINEPREFIX/dosdevices/f:"
    else
      rm -f "$WINEPREFIX/dosdevices/f:"
      echo "wine-env: no 4 MB drive F: (cannot mount a tmpfs); the full-disk test will skip"
    fi
    if (($# >= 1)); then
      map_cd "$1"
      # The drive type is read when the wineserver starts: let the one reg started end first.
      "$wineserver" -w
    fi
    if (($# >= 2)); then
      map_slow_disc "$2"
      map_held_drive "$2"
    fi
    # One persistent wineserver for the whole run keeps each test's start fast.
    start_services_afresh
    echo "wine-env: prefix ready, display $DISPLAY"
    ;;
  run)
    winbuild="$1"
    shift
    [[ -f "$state/display" ]] || { echo "wine-env: no display; did e2e.setup run?" >&2; exit 1; }
    export DISPLAY="$(cat "$state/display")"
    # Wine's services of this prefix, started by setup apart from any test's output, must still
    # run: a program started without them starts them again (and they then live on with what
    # that program's output was), and services started so have lost what setup gave them (the
    # CD-ROM drive's type). Where they have gone, ended from outside, the run says so and the
    # prefix's wineserver and services start afresh, as setup starts them.
    if ! services_running; then
      echo "wine-env: the prefix's Wine services are not running; its wineserver and services start afresh"
      start_services_afresh
    fi
    # A run behind the architecture gate (KOLVAR_E2E_CANARY, KOLVAR_E2E_CANARY_BITS): the gate
    # runs after the check above, then this run once more without it.
    if [[ -n "${KOLVAR_E2E_CANARY:-}" ]]; then
      canary="$KOLVAR_E2E_CANARY"
      unset KOLVAR_E2E_CANARY
      exec "$repo/tests/wine/arch-gate.sh" "$canary" "${KOLVAR_E2E_CANARY_BITS:-64}" "$WINEPREFIX" \
        -- "${BASH_SOURCE[0]}" run "$state" "$winbuild" "$@"
    fi
    kolvar="$winbuild/Kolvar.exe"
    [[ -f "$kolvar" ]] || kolvar="$(find "$winbuild" -name Kolvar.exe -print -quit)"
    [[ -n "$kolvar" && -f "$kolvar" ]] || { echo "wine-env: no Kolvar.exe in $winbuild" >&2; exit 1; }
    driver="$winbuild/tests/e2e/kolvar_e2e.exe"
    probe="$winbuild/tests/e2e/probe.exe"
    export KOLVAR_E2E_KOLVAR="$(windows_path "$kolvar")"
    export KOLVAR_E2E_PROBE="$(windows_path "$probe")"
    # The strict layer the driver loads into Kolvar.exe and KolvarCheck.exe (a test fails when
    # it cannot be loaded), and its record of what it refused. KOLVAR_STRICT_LONG_PATHS=1, when
    # the test sets it, stands for the long-path setting on.
    layer="$winbuild/kolvar_strict.dll"
    [[ -f "$layer" ]] || { echo "wine-env: no strict layer $layer in $winbuild" >&2; exit 1; }
    export KOLVAR_STRICT_LAYER="$(windows_path "$layer")"
    export KOLVAR_STRICT_LOG="$(windows_path "$state/strict.log")"
    # Screenshots of the launcher window, kept in the build tree.
    mkdir -p "$state/screenshots"
    export KOLVAR_E2E_SHOTS="$(windows_path "$state/screenshots")"
    # The slow disc's own folder and log, for the tests that use S:.
    export KOLVAR_E2E_SLOW_SOURCE="$(windows_path "$state/drives/s-source")"
    export KOLVAR_E2E_SLOW_LOG="$(windows_path "$state/slowfs.log")"
    # The held drive's switch (writes wait while the file exists) and log.
    export KOLVAR_E2E_HOLD_FILE="$(windows_path "$state/hold-writes")"
    export KOLVAR_E2E_HELD_LOG="$(windows_path "$state/heldfs.log")"
    # The driver's output goes to a file, not a pipe, so that a program it started and that
    # lives on cannot hold the test open; it is shown as it comes, so that a run ctest ends
    # from outside still shows how far it got.
    out="$state/run.$$.log"
    strict_log="$state/strict.log"
    strict_before="$(stat -c %s "$strict_log" 2>/dev/null || echo 0)"
    # A driver still running shortly before ctest's limit (KOLVAR_E2E_RUN_BOUND seconds; the
    # driver's own watchdog names a hung test long before), or one whose program has not begun
    # after 60 s (Wine hanging at its start), is shown from the outside: the state and kernel
    # wait of every process of the Wine world, which tells a wineserver or a program stuck in
    # the kernel (a FUSE call) from one waiting in Wine. Then it is ended, with every program of
    # the prefix.
    bound="${KOLVAR_E2E_RUN_BOUND:-280}"
    start_bound="${KOLVAR_E2E_START_BOUND:-60}"
    run_driver() {
      : >"$out"
      "$wine" "$driver" "$@" >"$out" 2>&1 </dev/null &
      local driver_pid=$! shower_pid watcher_pid
      tail -n +1 -s 0.1 -f --pid="$driver_pid" "$out" &
      shower_pid=$!
      (
        why=""
        for ((waited = 0; ; waited++)); do
          kill -0 "$driver_pid" 2>/dev/null || exit 0
          if ((waited >= bound)); then
            why="still runs after $bound s"
          elif ((waited >= start_bound)) && ! grep -q '^Running main()' "$out"; then
            why="has not begun after $start_bound s"
          fi
          [[ -z "$why" ]] || break
          sleep 1 </dev/null >/dev/null 2>&1
        done
        : >"$out.acting"
        echo "wine-env: the driver $why; its world:"
        ps -eo pid,ppid,stat,etimes,wchan:32,args | grep -E ' PID |wine|\.exe|slowfs|fuseiso|Xvfb' |
          grep -v grep | cut -c1-200
        # Everything of this prefix ends with its wineserver (a program the driver started
        # would hold the disc for the next test); a fresh persistent one, with Wine's services
        # started apart from any test's output, serves the rest.
        kill -9 "$driver_pid" 2>/dev/null || true
        start_services_afresh
      ) 2>/dev/null &
      watcher_pid=$!
      status=0
      wait "$driver_pid" || status=$?
      # A watcher that has begun to act finishes (the prefix started afresh); else it ends here.
      [[ -e "$out.acting" ]] || kill "$watcher_pid" 2>/dev/null || true
      wait "$watcher_pid" 2>/dev/null || true
      rm -f "$out.acting"
      wait "$shower_pid" || true
    }
    run_driver "$@"
    # Wine that could not start the driver at all (no line of the test program's own, so no test
    # ran) is the machine's failure, not a test's: said, and tried once more.
    if ((status != 0)) && ! grep -q '^Running main()' "$out"; then
      echo "wine-env: Wine did not start the driver (exit code $status); once more in 2 s"
      sleep 2
      run_driver "$@"
    fi
    # A failed run shows what the layer noted meanwhile: its refusals and the system's own
    # failures to start a program, with their error codes, which no message box gives.
    if ((status != 0)) && [[ -f "$strict_log" ]] &&
      (($(stat -c %s "$strict_log") > strict_before)); then
      echo "wine-env: the strict layer noted during this run:"
      tail -c +"$((strict_before + 1))" "$strict_log" | head -n 50 | sed 's/^/  /' || true
    fi
    sed -i 's/\r$//' "$out"
    # A driver ended from outside (killed, or its process gone under Wine) may leave 0 behind:
    # a run passes only when the driver says at its end that it did.
    if ((status == 0)) && ! grep -q '^\[  PASSED  \] [0-9]* tests\?\.' "$out"; then
      echo "wine-env: the driver ended before its tests did (no summary line)" >&2
      status=1
    fi
    # A run whose every test skipped itself (a drive this machine cannot give, say) is reported
    # to ctest as skipped (77), not passed, with the test's own reason for scripts/test.
    if ((status == 0)) && grep -q '^\[  SKIPPED \] ' "$out" && grep -q '^\[  PASSED  \] 0 tests' "$out"; then
      why="$(grep -A1 -m1 ': Skipped$' "$out" | tail -n 1)"
      [[ -n "${KOLVAR_SKIP_LOG:-}" ]] &&
        echo "${KOLVAR_GATE_NAME:-e2e.${*##*=}}: ${why:-skipped}" >>"$KOLVAR_SKIP_LOG"
      status=77
    fi
    rm -f "$out"
    exit "$status"
    ;;
  cleanup)
    "$wineserver" -k 2>/dev/null || true
    rm -f "$WINEPREFIX/dosdevices/f:" "$WINEPREFIX/dosdevices/x:" "$WINEPREFIX/dosdevices/s:" \
      "$WINEPREFIX/dosdevices/w:" "$state/hold-writes"
    if mountpoint -q "$state/drives/f"; then umount "$state/drives/f" || true; fi
    unmount "$state/drives/x"
    unmount "$state/drives/s"
    unmount "$state/drives/w"
    stop_xvfb
    ;;
  *)
    echo "usage: wine-env.sh setup|run|cleanup STATE [WINBUILD gtest-args...]" >&2
    exit 2
    ;;
esac
