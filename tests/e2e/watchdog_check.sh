#!/usr/bin/env bash
# The watchdog at work: a driver test that hangs with the launcher's window up is named with
# its bound, the calls where it and the launcher wait are told, the window is listed, the driver
# ends with 3, and no launcher it started is left running in the prefix.
#   watchdog_check.sh WINE-ENV STATE WINBUILD
set -uo pipefail
env_sh="$1" state="$2" winbuild="$3"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

KOLVAR_E2E_TEST_BOUND=5 "$env_sh" run "$state" "$winbuild" --gtest_also_run_disabled_tests \
  --gtest_filter='Watchdog.DISABLED_HangsWithAWindowUp' >"$out" 2>&1
status=$?
sed -i 's/\r$//' "$out"
# Skipped, with the reason, where the machine cannot run the build's programs (the gate's 77).
if ((status == 77)); then
  cat "$out"
  exit 77
fi

failed=0
expect() {  # what, extended regular expression a line must match
  if ! grep -qE "$2" "$out"; then
    echo "watchdog check: $1 (no line matches: $2)"
    failed=1
  fi
}
if ((status != 3)); then
  echo "watchdog check: the driver ended with $status, not 3"
  failed=1
fi
expect "the hung test is named with its bound" \
  '^\[  HUNG    \] Watchdog\.DISABLED_HangsWithAWindowUp: still running after 5 s'
expect "the test's own thread is told waiting in its body" \
  '^  kolvar_e2e\.exe [0-9]+/[0-9]+ \(the test\) waits in: .*WaitForSingleObject.*Watchdog_DISABLED_HangsWithAWindowUp_Test::TestBody'
# Waiting for its messages, the launcher is in win32u's system call (under GetMessageW, which a
# 32-bit stack of Wine's does not show).
expect "the launcher's thread is told waiting for its messages" \
  '^  Kolvar\.exe [0-9]+/[0-9]+ waits in: \[win32u\]'
expect "the launcher's window is listed" '^  window: KolvarWindow "Kolvar - GAME\.ZIP" of process [0-9]+$'
# Wine's processes carry their prefix in their environment.
for pid in $(pgrep -f 'Kolvar\.exe' || true); do
  if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$state/prefix"; then
    echo "watchdog check: a launcher is left running ($(tr '\0' ' ' <"/proc/$pid/cmdline"))"
    failed=1
  fi
done
if ((failed)); then
  echo "--- what the run printed:"
  cat "$out"
  exit 1
fi
echo "watchdog check: passed"
