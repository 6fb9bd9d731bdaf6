#!/usr/bin/env bash
# What a host can reach in the shared library: the component factory and the channel,
# nothing of what is linked into it (Boost, the network library, test seams).
# Usage: library_exports_test.sh <libvelkor.so>
set -euo pipefail
exports=$(nm -D --defined-only "$1" | awk '{print $3}' | LC_ALL=C sort)
expected=$(printf '%s\n' GetZephCOMFactory _ZN5uauth22GetNexaChannelInstanceEv | LC_ALL=C sort)
if [[ "$exports" != "$expected" ]]; then
  echo "FAIL: $1 exports $(wc -l <<<"$exports") symbols:"
  head -n 40 <<<"$exports"
  exit 1
fi
