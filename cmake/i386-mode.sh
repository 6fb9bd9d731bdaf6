#!/usr/bin/env bash
# Prints how this machine runs 32-bit x86 programs, and so 32-bit Wine:
#   native    the kernel runs them itself
#   emulated  through qemu-user: an enabled binfmt_misc entry takes them before the
#             kernel's own loader would, or the kernel refuses them altogether
misc=/proc/sys/fs/binfmt_misc
if [[ "$(head -n1 "$misc/status" 2>/dev/null)" == enabled ]]; then
  for entry in "$misc"/qemu-i386*; do
    if [[ -f "$entry" && "$(head -n1 "$entry")" == enabled ]]; then
      echo emulated
      exit 0
    fi
  done
fi
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  echo native
else
  echo emulated
fi
