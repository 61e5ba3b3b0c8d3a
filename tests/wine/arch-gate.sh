#!/usr/bin/env bash
# Runs a test of a cross build only where Wine can start that build's programs:
#
#   arch-gate.sh CANARY.exe BITS PREFIX -- COMMAND [ARGS...]
#
# CANARY.exe is tests/wine/canary.c of the same cross build, a program with nothing of Kolvar in
# it. It is started in the Wine prefix PREFIX; only when it prints "kolvar-canary BITS-bit" and
# ends with 0 does COMMAND run, and then COMMAND's exit code is the test's (a 77 of its own
# becomes 1, so nothing the test does can pass for a skip). Otherwise the test is skipped:
# exit code 77 (ctest's SKIP_RETURN_CODE) and one line with the reason. With KOLVAR_SKIP_LOG
# set, the reason is also appended to that file for scripts/test's summary.
set -uo pipefail

canary="$1" bits="$2" prefix="$3"
shift 3
[[ "${1:-}" == "--" ]] && shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine=${KOLVAR_WINE:-/usr/lib/wine/wine64}

# Why a canary cannot run; only for the message, never for the decision.
reason() {
  local out
  if ((bits == 32)); then
    if [[ ! -e /usr/lib/wine/wine ]]; then
      echo "Wine's 32-bit half is not installed (wine32:i386)"
      return
    fi
    out="$(/usr/lib/wine/wine --version 2>&1)"
    if [[ "$out" == *"Exec format error"* ]]; then
      echo "this kernel cannot run 32-bit programs (Exec format error)"
      return
    fi
  fi
  echo "Wine cannot start a trivial $bits-bit program: $(tr '\r\n' '  ' <<<"$1" | cut -c1-200)"
}

if [[ ! -f "$canary" ]]; then
  echo "arch-gate: no canary $canary (was the cross build made?)" >&2
  exit 1
fi
# The canary is bounded: a Wine that never ends a trivial program (its 32-bit half hanging at
# start, say) would otherwise hold the test until ctest's limit, without a word. It is tried
# once more after such a hang; a second hang is reported as the machine's.
# What it says goes through a file: a wineserver that a killed canary started would hold a pipe
# open for good.
said_file="$(mktemp)"
trap 'rm -f "$said_file"' EXIT
run_canary() {
  timeout -k 5 "${KOLVAR_CANARY_BOUND:-120}" "$here/run-under-wine.sh" --prefix "$prefix" \
    "$canary" >"$said_file" 2>&1 </dev/null
  status=$?
  said="$(cat "$said_file")"
}
run_canary
if ((status == 124 || status == 137)); then
  echo "arch-gate: the $bits-bit canary did not end in ${KOLVAR_CANARY_BOUND:-120} s; once more"
  run_canary
  ((status == 124 || status == 137)) && said="$said (the canary did not end in ${KOLVAR_CANARY_BOUND:-120} s, twice)"
fi
if ((status != 0)) || [[ "$said" != *"kolvar-canary $bits-bit"* ]]; then
  why="$(reason "$said (exit code $status)")"
  echo "$bits-bit tests skipped: $why"
  if [[ -n "${KOLVAR_SKIP_LOG:-}" ]]; then
    echo "${KOLVAR_GATE_NAME:-$bits-bit tests}: $why" >>"$KOLVAR_SKIP_LOG"
  fi
  exit 77
fi

"$@"
status=$?
((status == 77)) && status=1
exit $status
