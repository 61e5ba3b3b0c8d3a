#!/usr/bin/env bash
# The one rule of dependencies, read off the #include lines: the logic knows no Win32 and no
# tests, platform's interfaces and shared helpers know none of the logic, and inside
# platform/win32 the arrows point down (base under everything, the controls under the toolkit
# that makes them, the Os services and the controls side by side, neither using the other).
# Prints every include that points the wrong way; exits 1 if any.
# Usage: check_layers.sh SOURCE_ROOT
set -euo pipefail
cd "$1"

# folder | pattern of an #include line it must not have
rules=(
  'launch|<windows\.h>|"platform/win32/|"tests/'
  'copy|<windows\.h>|"platform/win32/|"tests/'
  'window|<windows\.h>|"platform/win32/|"tests/'
  'checker|<windows\.h>|"platform/win32/|"tests/'
  'platform/win32/base|"platform/win32/(os|controls|toolkit)/'
  'platform/win32/controls|"platform/win32/(toolkit|os)/'
  'platform/win32/os|"platform/win32/(controls|toolkit)/'
)

status=0
for rule in "${rules[@]}"; do
  folder="${rule%%|*}"
  pattern="${rule#*|}"
  [[ -d "$folder" ]] || continue
  if found="$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*($pattern)" "$folder" \
    --include='*.h' --include='*.cpp')"; then
    echo "includes against the direction of $folder:"
    echo "$found" | sed 's/^/  /'
    status=1
  fi
done
# The platform interfaces and the helpers beside them (platform/*.h, *.cpp) are the logic's side
# too, and below it: the logic, the checker and the simulated machine build on them.
if found="$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*(<windows\.h>|"(platform/win32|launch|copy|window|checker|tests)/)' \
  platform/*.h platform/*.cpp)"; then
  echo "includes against the direction of platform/:"
  echo "$found" | sed 's/^/  /'
  status=1
fi
((status == 0)) && echo "check_layers: every include points down"
exit "$status"
