#!/usr/bin/env bash
# scripts/run without a display: the headless tour against the built tree, in a temporary device
# home, on any free ports. It must finish, show the suggestion applied in the note, write its
# screenshots, and leave no process of its own behind.
#   RunTour.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
# The keyboard counts the network as up only with an IPv4 default route off loopback; without one
# it rightly shows its no-connection panel and the tour cannot reach the backend's suggestions.
if ! awk 'NR > 1 && $2 == "00000000" && $1 != "lo" { found = 1 } END { exit !found }' /proc/net/route; then
  echo "RunTour: skipped: no default route on this machine"
  exit 77
fi
home="$(mktemp -d "${TMPDIR:-/tmp}/lumetta-run-tour.XXXXXX")"
trap 'rm -rf "$home"' EXIT
fail() { echo "RunTour: $*" >&2; exit 1; }

transcript="$(env -u DISPLAY -u WAYLAND_DISPLAY LUMETTA_HOME="$home/home" LUMETTA_BUILD_DIR="$2" \
  LUMETTA_TOUR_OUT="$home/out" "$1/scripts/run" --no-build --https-port 0 --http-port 0 2>&1)" ||
  fail "scripts/run failed:"$'\n'"$transcript"
echo "$transcript"

grep -q 'No display (or --headless): the headless tour' <<<"$transcript" || fail "no headless tour"
grep -q '"keyboardAdded":true,"fullAccess":true' <<<"$transcript" || fail "the keyboard was not added with full access"
grep -q 'active keyboard: lumetta' <<<"$transcript" || fail "the globe key did not switch to Lumetta"
typed="$(sed -n 's/^   the note reads: "\(.*\)"$/\1/p' <<<"$transcript" | head -n1)"
applied="$(sed -n 's/^   the note reads: "\(.*\)"$/\1/p' <<<"$transcript" | tail -n1)"
first="$(grep -m1 '^     - ' <<<"$transcript" | sed 's/^     - //')"
[ -n "$first" ] || fail "no suggestion listed"
[ "$applied" = "$first" ] || fail "the note reads \"$applied\", not the first suggestion \"$first\""
[ "$applied" != "$typed" ] || fail "applying the suggestion changed nothing"
for shot in 1-settings 2-typed 3-assistant 4-applied; do
  [ -s "$home/out/$shot.png" ] || fail "no screenshot $shot.png"
done

# Every process the run started (backend, device, Lumetta) had this home in its environment.
for environ in /proc/[0-9]*/environ; do
  if tr '\0' '\n' <"$environ" 2>/dev/null | grep -qx "LUMETTA_HOME=$home/home"; then
    pid="${environ#/proc/}"; pid="${pid%/environ}"
    fail "process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline")) outlived scripts/run"
  fi
done
echo "RunTour: passed"
