#!/usr/bin/env bash
# scripts/sign with a CA and a code-signing certificate made here with openssl: the signed
# Kolvar.exe and KolvarCheck.exe verify, keep their resources (version record, icon), still
# start under Wine, and a changed byte no longer verifies.
#   sign_test.sh WINE_STATE WINBUILD     (WINE_STATE: the prefix and display of e2e.setup)
set -euo pipefail

state="$1" winbuild="$2"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d /tmp/kolvar-sign.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# --- a CA and a certificate it issued for code signing, in a PFX with a password -------------
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
  -subj "/CN=Kolvar Test CA" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
  -subj "/CN=Kolvar Test Publisher" 2>/dev/null
printf 'extendedKeyUsage=codeSigning\nkeyUsage=critical,digitalSignature\n' >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile signer.ext -out signer.pem 2>/dev/null
printf 'not on any command line' >password.txt
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.pfx \
  -passout file:password.txt

mkdir unsigned signed
cp "$winbuild/Kolvar.exe" "$winbuild/KolvarCheck.exe" unsigned/
cp unsigned/*.exe signed/

# --- signing: the password from a file, then from the environment --------------------------
"$repo/scripts/sign" --pfx signer.pfx --password-file password.txt --ca ca.pem signed/Kolvar.exe
KOLVAR_SIGN_PASSWORD='not on any command line' \
  "$repo/scripts/sign" --pfx signer.pfx --ca ca.pem signed/KolvarCheck.exe
# --- every failure: one line saying why, the file as it was, nothing left beside it ---------
# A second CA, which did not issue the certificate.
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 \
  -subj "/CN=Another CA" 2>/dev/null
printf 'wrong' >wrong.txt
mkdir failing tmp
# failing_case NAME EXPECTED-EXIT EXPECTED-MESSAGE SIGN-ARGUMENTS... (run inside failing/)
failing_case() {
  local name="$1" code="$2" message="$3"
  shift 3
  rm -rf failing/* tmp/*
  cp unsigned/Kolvar.exe failing/a.exe
  cp unsigned/KolvarCheck.exe failing/b.exe
  local status=0
  (cd failing && TMPDIR="$work/tmp" "$repo/scripts/sign" "$@" >../out.txt 2>../err.txt) ||
    status=$?
  ((status == code)) || { cat err.txt; fail "$name: exit $status, not $code"; }
  [[ "$(cat err.txt)" == "$message" ]] ||
    fail "$name: the output is not the one line \"$message\" but: $(cat err.txt)"
  [[ ! -s out.txt ]] || fail "$name: printed $(cat out.txt)"
  cmp -s failing/a.exe unsigned/Kolvar.exe || fail "$name: a.exe was changed"
  cmp -s failing/b.exe unsigned/KolvarCheck.exe || fail "$name: b.exe was changed"
  [[ "$(ls -A failing)" == $'a.exe\nb.exe' ]] || fail "$name: left behind: $(ls -A failing)"
  [[ -z "$(ls -A tmp)" ]] || fail "$name: left in the temporary folder: $(ls -A tmp)"
}
failing_case "a wrong password" 1 "scripts/sign: signing a.exe failed: wrong password for ../signer.pfx" \
  --pfx ../signer.pfx --password-file ../wrong.txt a.exe b.exe
KOLVAR_SIGN_PASSWORD=wrong failing_case "a wrong password from the environment" 1 \
  "scripts/sign: signing a.exe failed: wrong password for ../signer.pfx" --pfx ../signer.pfx a.exe
# Nothing listens on port 9 of this machine: the server is refused at once.
failing_case "a time-stamp server that does not answer" 1 \
  "scripts/sign: signing a.exe failed: the time-stamp server http://127.0.0.1:9/ did not answer" \
  --pfx ../signer.pfx --password-file ../password.txt --timestamp http://127.0.0.1:9/ a.exe
# The signed copy is checked before it replaces the file.
failing_case "a CA that did not issue the certificate" 1 \
  "scripts/sign: signing a.exe failed: the signature does not verify against ../other.pem" \
  --pfx ../signer.pfx --password-file ../password.txt --ca ../other.pem a.exe
# A missing file among them: none is signed, not even those before it.
failing_case "a missing file" 2 "scripts/sign: no such file: c.exe" \
  --pfx ../signer.pfx --password-file ../password.txt a.exe c.exe
failing_case "a password on the command line" 2 \
  "scripts/sign: a password on the command line is refused; use --password-file or KOLVAR_SIGN_PASSWORD" \
  --pfx ../signer.pfx --password secret a.exe

for exe in Kolvar.exe KolvarCheck.exe; do
  osslsigncode verify -CAfile ca.pem -in "signed/$exe" >"verify-$exe.txt" 2>&1 ||
    { cat "verify-$exe.txt"; fail "$exe does not verify"; }
  grep -q "Signature verification: ok" "verify-$exe.txt" || fail "$exe: no ok from verify"
  cmp -s "signed/$exe" "unsigned/$exe" && fail "$exe was not changed by signing"
  # The resources (icon, version record, manifest) are the same bytes as before.
  x86_64-w64-mingw32-objdump -s -j .rsrc "unsigned/$exe" | tail -n +4 >rsrc-unsigned.txt
  x86_64-w64-mingw32-objdump -s -j .rsrc "signed/$exe" | tail -n +4 >rsrc-signed.txt
  [[ -s rsrc-unsigned.txt ]] || fail "$exe has no resources to compare"
  cmp -s rsrc-unsigned.txt rsrc-signed.txt || fail "$exe: resources changed by signing"
done
# Kolvar.exe's own version record and icon are among them.
# (UTF-16 text in the version record: a zero byte after each ASCII letter.)
utf16() { sed 's/./&\\x00/g' <<<"$1"; }
LC_ALL=C grep -qaP "$(utf16 'Doranel for VELK Magazin')" signed/Kolvar.exe ||
  fail "no FileDescription in the signed Kolvar.exe"
LC_ALL=C grep -qaP "$(utf16 'KolvarCheck.exe')" signed/KolvarCheck.exe ||
  fail "no OriginalFilename in the signed KolvarCheck.exe"
# Resource types at the top of the tree: 3 icon, 0x0e icon group, 0x10 version record,
# 0x18 manifest.
for exe in Kolvar.exe KolvarCheck.exe; do
  types="$(x86_64-w64-mingw32-objdump -p "signed/$exe" | grep -E '^[0-9a-f]{3}   Entry: ID: ')"
  for type in 0x000003 0x00000e 0x000010 0x000018; do
    grep -q "ID: $type," <<<"$types" || fail "resource type $type missing from the signed $exe"
  done
done

# --- a changed byte no longer verifies ----------------------------------------------------------
cp signed/Kolvar.exe tampered.exe
offset=$((0x1400))
byte="$(od -An -tu1 -j "$offset" -N1 tampered.exe | tr -d ' ')"
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of=tampered.exe bs=1 seek="$offset" conv=notrunc 2>/dev/null
if osslsigncode verify -CAfile ca.pem -in tampered.exe >verify-tampered.txt 2>&1; then
  fail "a changed byte still verifies"
fi

# --- a signed file checked against the build it came from ---------------------------------------
"$repo/scripts/check-signed" signed/Kolvar.exe unsigned/Kolvar.exe >/dev/null ||
  fail "check-signed does not recognise the build of the signed Kolvar.exe"
if "$repo/scripts/check-signed" signed/Kolvar.exe unsigned/KolvarCheck.exe >/dev/null 2>&1; then
  fail "check-signed took another program for the build"
fi
if "$repo/scripts/check-signed" tampered.exe unsigned/Kolvar.exe >/dev/null 2>&1; then
  fail "check-signed passed a file changed after signing"
fi

# --- the signed programs still start under Wine ---------------------------------------------
export WINEPREFIX="$state/prefix" WINEDEBUG=-all DISPLAY="$(cat "$state/display")"
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine="$(command -v wine64 || command -v wine)"
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
# Started under the strict layer, as the end-to-end tests start them.
export KOLVAR_STRICT_LAYER="$(winpath "$winbuild/kolvar_strict.dll")"
run="$(winpath "$winbuild/strict_run.exe")"

timeout 60 "$wine" "$run" "$(winpath "$work/signed/KolvarCheck.exe")" --help >help.txt 2>/dev/null ||
  fail "the signed KolvarCheck.exe did not run"
grep -q "Usage: KolvarCheck.exe" help.txt || fail "the signed KolvarCheck.exe printed no usage"

# Kolvar.exe opens a document at once with a program named in the table beside it: a Unix
# program that Wine starts, so the run ends by itself with 0 once the start succeeded.
mkdir disc
cp signed/Kolvar.exe disc/
printf 'TXT Z:\\bin\\true\r\n' >disc/Kolvar.ext
printf 'text\r\n' >disc/A.TXT
# Its output goes to a file like the one above: a Wine service this start may bring up lives on,
# and would hold ctest's pipe open.
timeout 60 "$wine" "$run" "$(winpath "$work/disc/Kolvar.exe")" "$(winpath "$work/disc/A.TXT")" \
  >start.txt 2>&1 </dev/null ||
  fail "the signed Kolvar.exe did not start its document's program (exit $?): $(head -c 400 start.txt)"
echo "signed, verified, resources kept, tampering detected, both start under Wine"
