#!/bin/bash
# Size of the shipped libraries once stripped (velkor and base), per built preset. For
# the DLLs, "vs_limit" compares them with the size they had when this figure was first
# kept (2.0 + 2.0 MB for the 32-bit DLLs): above 1 means they grew.
#
#   bash bench/footprint/footprint.sh [build folder...]   (default: build/linux build/win32)
set -euo pipefail
cd "$(dirname "$0")/../.."
readonly kept_kb=$((4 * 1024))
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(build/linux build/win32)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for folder in "${folders[@]}"; do
  if [ -f "$folder/bin/velkor.dll" ]; then
    files=("$folder/bin/velkor.dll" "$folder/bin/base.dll")
    strip_tool=i686-w64-mingw32-strip
    grep -q x86_64 "$folder/CMakeCache.txt" 2>/dev/null && strip_tool=x86_64-w64-mingw32-strip
    kept=$kept_kb
  elif [ -f "$folder/bin/libvelkor.so" ]; then
    files=("$folder/bin/libvelkor.so" "$folder/bin/libbase.so")
    strip_tool=strip
    kept=
  else
    echo "$folder: no built libraries, skipped"
    continue
  fi
  total=0
  for file in "${files[@]}"; do
    copy="$scratch/$(basename "$file")"
    "$strip_tool" -o "$copy" "$file"
    kb=$(( $(stat -c %s "$copy") / 1024 ))
    total=$((total + kb))
    printf '%-40s %6d KiB stripped\n' "$file" "$kb"
  done
  if [ -n "$kept" ]; then
    printf '%-40s %6d KiB, vs_limit %s\n' "$folder total" "$total" \
      "$(awk -v a="$total" -v b="$kept" 'BEGIN { printf "%.2f", a / b }')"
  else
    printf '%-40s %6d KiB\n' "$folder total" "$total"
  fi
done
