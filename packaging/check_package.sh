#!/usr/bin/env bash
# Builds the release package into a scratch folder and checks it as an installer
# would receive it:
#   - exactly the files of the expected list;
#   - every binary of the expected format, stripped, linked to its .debug file, and the
#     .debug file holding the debug information;
#   - velkor.dll exports the component factory and the channel, nothing else; no binary
#     exports a test seam;
#   - every binary imports only Windows system libraries and the kit's own DLLs.
# Usage: check_package.sh <CPackConfig.cmake> <objdump> <format> <expected-files> <package-name>
set -euo pipefail
config=$1 objdump=$2 format=$3 expected=$4 name=$5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
archive="$scratch/out/$name.zip"
[[ -f "$archive" ]] || { echo "FAIL: no $name.zip"; ls "$scratch/out"; exit 1; }

(cd "$scratch" && cmake -E tar xf "$archive")
root="$scratch/$name"
(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/files.txt"
if ! diff -u "$expected" "$scratch/files.txt"; then
  fail "the package's files differ from $expected (- expected, + packaged)"
fi

# What a kit binary may import: Windows' own libraries and the kit's DLLs.
declare -A allowed_imports
for dll in advapi32 bcrypt comctl32 crypt32 gdi32 gdiplus kernel32 msimg32 msvcrt mswsock \
           netapi32 oleacc ole32 oleaut32 psapi shell32 shlwapi user32 uxtheme version ws2_32 \
           base velkor; do
  allowed_imports[$dll.dll]=1
done

for binary in "$root"/bin/*.dll "$root"/bin/*.exe; do
  file=${binary##*/}
  headers=$("$objdump" -h "$binary")
  [[ "$("$objdump" -f "$binary")" == *"file format $format"* ]] || fail "$file is not $format"
  grep -q ' \.debug_' <<<"$headers" && fail "$file still carries debug sections"
  grep -q ' \.gnu_debuglink ' <<<"$headers" || fail "$file does not name its .debug file"
  [[ "$("$objdump" -t "$binary")" == *"no symbols"* ]] || fail "$file still carries a symbol table"
  [[ "$("$objdump" -h "$binary.debug")" == *" .debug_info "* ]] || fail "$file.debug holds no debug information"

  dump=$("$objdump" -p "$binary")
  while read -r import; do
    [[ -n "${allowed_imports[${import,,}]:-}" ]] || fail "$file imports $import"
  done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
  # Export names: the rows after "[Ordinal/Name Pointer] Table" look like "[   0] Name".
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[\s*[0-9]*\] //p' <<<"$dump" \
    | LC_ALL=C sort >"$scratch/$file.exports"
  grep -iE 'ForTesting|TestClock' "$scratch/$file.exports" && fail "$file exports a test seam"
done

[[ "$("$objdump" -h "$root/bin/uninstall.exe")" == *" .rsrc "* ]] || fail "uninstall.exe has no resources"
printf '%s\n' GetZephCOMFactory _ZN5uauth22GetNexaChannelInstanceEv | LC_ALL=C sort >"$scratch/velkor.expected"
diff -u "$scratch/velkor.expected" "$scratch/velkor.dll.exports" || fail "velkor.dll exports more or less than the factory and the channel"

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "package $name.zip: $(wc -l <"$scratch/files.txt") files, all checks passed"
