#!/usr/bin/env bash
# scripts/run --check against the built tree: a temporary device home, any free ports, no build.
#   RunCheck.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
home="$(mktemp -d "${TMPDIR:-/tmp}/lumetta-run-check.XXXXXX")"
trap 'rm -rf "$home"' EXIT
LUMETTA_HOME="$home" LUMETTA_BUILD_DIR="$2" "$1/scripts/run" --check --no-build --https-port 0 --http-port 0
