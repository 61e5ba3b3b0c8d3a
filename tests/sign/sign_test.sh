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
# A wrong password signs nothing and leaves the file as it was.
printf 'wrong' >wrong.txt
cp unsigned/Kolvar.exe wrong.exe
if "$repo/scripts/sign" --pfx signer.pfx --password-file wrong.txt wrong.exe 2>/dev/null; then
  fail "signed with a wrong password"
fi
cmp -s wrong.exe unsigned/Kolvar.exe || fail "a failed signing changed the file"
# A password on the command line is refused.
if "$repo/scripts/sign" --pfx signer.pfx --password secret wrong.exe 2>/dev/null; then
  fail "took a password from the command line"
fi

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
# Resource types at the top of the tree: 3 icon, 0x0e icon group, 0x10 version record.
for exe in Kolvar.exe KolvarCheck.exe; do
  types="$(x86_64-w64-mingw32-objdump -p "signed/$exe" | grep -E '^[0-9a-f]{3}   Entry: ID: ')"
  for type in 0x000003 0x00000e 0x000010; do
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
timeout 60 "$wine" "$run" "$(winpath "$work/disc/Kolvar.exe")" "$(winpath "$work/disc/A.TXT")" ||
  fail "the signed Kolvar.exe did not start its document's program (exit $?)"
echo "signed, verified, resources kept, tampering detected, both start under Wine"
