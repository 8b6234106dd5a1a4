#!/usr/bin/env bash
# scripts/setup on a machine where everything is installed (scripts/test has just run it): it must
# not call apt at all, so set-up works offline, and it says so in one line.
set -euo pipefail
source_dir="$1"
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT

for tool in apt-get apt sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 1\n' "$tool" "$stubs" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done

output="$(PATH="$stubs:$PATH" bash "$source_dir/scripts/setup" 2>&1)"
if [ -e "$stubs/calls" ]; then
  echo "FAIL: setup called apt on a machine with everything installed:" >&2
  cat "$stubs/calls" >&2
  echo "$output" >&2
  exit 1
fi
if ! grep -Eq '^setup: all [0-9]+ packages present$' <<<"$output" || [ "$(wc -l <<<"$output")" -ne 1 ]; then
  echo "FAIL: expected one line 'setup: all N packages present', got:" >&2
  echo "$output" >&2
  exit 1
fi
echo "setup: second run called no apt"
