#!/usr/bin/env bash
# install_tests BUILD SOURCE PROBE PLUGINDIR VERSION: installs BUILD into a temporary prefix and runs the
# installed programs from there. Where this machine allows a private mount namespace, every
# installed program runs with SOURCE and BUILD hidden behind empty folders, so a path into either
# tree that is still needed shows up as a failure. Then packs the .deb and reads its contents.
# Nothing is installed into the system; everything lives in one temporary folder.
set -euo pipefail

build=$(realpath "$1")
source=$(realpath "$2")
probe=$3
plugindir=$4
version=$5

work=$(mktemp -d /tmp/lumetta-install.XXXXXX)
backend_pid=
cleanup() {
  if [[ -n $backend_pid ]]; then kill "$backend_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() {
  echo "== $* ($SECONDS s)"
}

# run_hidden COMMAND...: COMMAND with the source and build trees out of sight (when possible); the
# build tree first, as it may lie inside the source tree.
if unshare -m true 2>/dev/null; then
  hidden=1
  run_hidden() {
    unshare -m --propagation private -- bash -c \
      'mount -t tmpfs lumetta-hidden "$1" && mount -t tmpfs lumetta-hidden "$2" && shift 2 && exec "$@"' \
      _ "$build" "$source" "$@"
  }
else
  hidden=0
  echo "note: no private mount namespace here; the installed programs run with the trees visible"
  run_hidden() { "$@"; }
fi

prefix=$work/prefix
home=$work/home
mkdir -p "$home" "$work/run"
chmod 0700 "$home" "$work/run"
# The programs' environment: nothing of the caller's Lumetta settings, no session bus.
export LUMETTA_HOME=$home XDG_RUNTIME_DIR=$work/run DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=offscreen
unset LUMETTA_KEYS_PLUGIN QT_PLUGIN_PATH QT_IM_MODULE LUMETTA_BACKEND_HOST LUMETTA_REMOTE_CONFIG_URL LUMETTA_CA_FILE

step "cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log"

step "layout"
for file in bin/Lumetta bin/lumetta-device bin/lumetta-osk bin/lumetta-backend bin/lumetta-ctl \
  "$plugindir/lumetta/libLumettaKeys.so" "$plugindir/platforminputcontexts/liblumetta-im.so" \
  share/lumetta/backend/en-frequencies.txt share/lumetta/backend/en-frequencies.LICENSE \
  share/doc/lumetta/en-frequencies.LICENSE share/applications/lumetta.desktop \
  share/applications/lumetta-device.desktop; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
for program in Lumetta lumetta-device lumetta-osk lumetta-backend lumetta-ctl; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not executable"
done
grep -qx 'MimeType=x-scheme-handler/zyldeeplink;' "$prefix/share/applications/lumetta.desktop" ||
  fail "lumetta.desktop does not handle zyldeeplink"
grep -qx 'Exec=Lumetta %u' "$prefix/share/applications/lumetta.desktop" ||
  fail "lumetta.desktop does not pass the link to Lumetta"
strays=$(find "$prefix" \( -name '*test*' -o -name 'bench*' -o -name '*probe*' -o -name '*.a' \
  -o -name 'suite_stress_writer' -o -name 'lumetta-sheet-gallery' \) -print)
[[ -z $strays ]] || fail "installed but for developers only: $strays"
# Stripped, the programs keep no path into either tree (a baked-in path breaks once it is gone).
baked=$(grep -rlF -e "$source/" -e "$build/" "$prefix" || true)
[[ -z $baked ]] || fail "installed files name the source or build tree: $baked"

step "lumetta-backend from the prefix"
exec 3< <(run_hidden "$prefix/bin/lumetta-backend" --http-port 0 --https-port 0 \
  --data-dir "$work/backend" 2>"$work/backend.err")
backend_pid=$!
port=
if read -r -t 90 -u 3 line; then
  if [[ $line =~ ^lumetta-backend:\ http=127\.0\.0\.1:([0-9]+)\ https=127\.0\.0\.1:([0-9]+)\ cert=(.+)$ ]]; then
    port=${BASH_REMATCH[1]}
    [[ -f ${BASH_REMATCH[3]} ]] || fail "the backend's certificate authority ${BASH_REMATCH[3]} is missing"
  fi
fi
if [[ -z $port ]]; then
  fail "lumetta-backend did not start: ${line:-no output}; $(cat "$work/backend.err")"
else
  # Its data (dictionaries, word lists, parser) was all found where the package puts it.
  if grep -q 'no hunspell dictionary\|no English word list\|no link-grammar dictionary' "$work/backend.err"; then
    fail "lumetta-backend misses its data: $(cat "$work/backend.err")"
  fi

  step "lumetta-ctl against it"
  export LUMETTA_REMOTE_CONFIG_URL=http://127.0.0.1:$port/remote_config
  ctl() { run_hidden "$prefix/bin/lumetta-ctl" "$@" 2>>"$work/ctl.err"; }
  ctl help >"$work/help.out" || fail "lumetta-ctl help failed"
  grep -q 'lumetta-ctl' "$work/help.out" || fail "lumetta-ctl help printed no usage"
  if ! ctl remote-config fetch >"$work/fetch.out"; then
    fail "lumetta-ctl remote-config fetch failed: $(cat "$work/ctl.err")"
  elif ! grep -qF "http://127.0.0.1:$port/category" "$work/fetch.out"; then
    fail "the fetched configuration does not name the backend: $(cat "$work/fetch.out")"
  fi
  # A spelling fix needs the hunspell dictionary and ranks with the installed word list.
  if ctl api suggestions spelling "I beleive it" >"$work/spelling.out"; then
    grep -q '"result": *true' "$work/spelling.out" || fail "spelling request refused: $(cat "$work/spelling.out")"
    grep -q 'believe' "$work/spelling.out" || fail "spelling did not fix beleive: $(cat "$work/spelling.out")"
  else
    fail "lumetta-ctl api suggestions failed: $(cat "$work/ctl.err")"
  fi
fi

step "Lumetta paints its first screen from the prefix"
# Against the live backend (the table fetched above): it quits on its first paint with its
# start-up requests still in flight, and must exit cleanly.
if ! LUMETTA_REPORT_FIRST_PAINT=1 LUMETTA_APP_SOCKET=$work/run/app.sock \
  run_hidden timeout 120 "$prefix/bin/Lumetta" >"$work/lumetta.out" 2>"$work/lumetta.err"; then
  fail "Lumetta failed: $(cat "$work/lumetta.out" "$work/lumetta.err")"
fi
grep -q '^first-paint rss-kib=[0-9]* peak-kib=[0-9]*$' "$work/lumetta.out" ||
  fail "Lumetta reported no first paint: $(cat "$work/lumetta.out" "$work/lumetta.err")"

step "lumetta-device from the prefix: Lumetta's keyboard, and Lumetta beside it"
# The globe key's keyboard has the assistant's button only when the device loaded the installed
# LumettaKeys plugin; the launch finds Lumetta in the device's own bin/.
printf '%s\n' '{"cmd":"system","set":{"keyboardAdded":true,"fullAccess":true,"activeKeyboard":"lumetta"}}' \
  '{"cmd":"focus","field":"notes"}' '{"cmd":"waitFor","name":"assistantButton","timeoutMs":20000}' \
  '{"cmd":"type","text":"hi"}' '{"cmd":"launch","app":"Lumetta"}' \
  '{"cmd":"waitFor","app":"Lumetta","name":"TutorialController","timeoutMs":30000}' '{"cmd":"quit"}' |
  LUMETTA_DEVICE_SOCKET=$work/run/device.sock LUMETTA_BACKEND_HOST=127.0.0.1:9 \
    run_hidden timeout 120 "$prefix/bin/lumetta-device" --headless >"$work/device.out" 2>"$work/device.err" ||
  fail "lumetta-device failed: $(cat "$work/device.out" "$work/device.err")"
answers=$(grep -c '"ok":true' "$work/device.out" || true)
[[ $answers == 7 ]] ||
  fail "lumetta-device answered $answers of 7 commands: $(cat "$work/device.out"; tail -20 "$work/device.err")"
grep -qF '"text":"hi"' "$work/device.out" || fail "typing on the installed keyboard: $(cat "$work/device.out")"

step "the keyboard plugin found from the installed layout"
# The probe stands in for a host program installed beside the others (bin/ of the prefix).
cp "$probe" "$prefix/bin/install_keyboard_probe"
if keyboard=$(run_hidden "$prefix/bin/install_keyboard_probe" \
  "$prefix/$plugindir/platforminputcontexts/liblumetta-im.so" 2>"$work/probe.err"); then
  [[ $keyboard == "$prefix/$plugindir/lumetta/libLumettaKeys.so" ]] ||
    fail "the input method loaded the keyboard from $keyboard"
else
  fail "no keyboard plugin through the installed input method (exit $?): $(cat "$work/probe.err")"
fi
rm "$prefix/bin/install_keyboard_probe"

kill "$backend_pid" 2>/dev/null || true
backend_pid=
exec 3<&-

step "the Debian package"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1; then
  fail "cpack failed: $(tail -20 "$work/cpack.log")"
else
  debs=("$work"/deb/lumetta_*.deb)
  if [[ ! -f ${debs[0]} ]]; then
    fail "cpack made no lumetta_*.deb: $(ls "$work/deb")"
  else
    dpkg-deb -c "${debs[0]}" | awk '{print $NF}' >"$work/deb.list"
    for file in ./usr/bin/Lumetta ./usr/bin/lumetta-device ./usr/bin/lumetta-backend ./usr/bin/lumetta-ctl \
      "./usr/$plugindir/lumetta/libLumettaKeys.so" "./usr/$plugindir/platforminputcontexts/liblumetta-im.so" \
      ./usr/share/applications/lumetta.desktop ./usr/share/lumetta/backend/en-frequencies.txt; do
      grep -qxF "$file" "$work/deb.list" || fail "the package does not hold $file"
    done
    depends=$(dpkg-deb -f "${debs[0]}" Depends)
    for package in libqt6widgets6 libcurl hunspell-en-us link-grammar-dictionaries-en gstreamer1.0-libav; do
      [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
    done
    [[ $(dpkg-deb -f "${debs[0]}" Package Version) == $'Package: lumetta\nVersion: '"$version" ]] ||
      fail "package name or version: $(dpkg-deb -f "${debs[0]}" Package Version)"
    # Unpacked (not installed into this system), its programs run from where the package puts them.
    dpkg-deb -x "${debs[0]}" "$work/unpacked"
    run_hidden "$work/unpacked/usr/bin/lumetta-ctl" help >/dev/null 2>&1 ||
      fail "the packaged lumetta-ctl does not run"
    run_hidden "$work/unpacked/usr/bin/lumetta-device" --help 2>&1 | grep -q -- '--headless' ||
      fail "the packaged lumetta-device does not run"
    run_hidden "$work/unpacked/usr/bin/lumetta-backend" --help >/dev/null 2>&1 ||
      fail "the packaged lumetta-backend does not run"
  fi
fi

step "done, hidden trees: $hidden"
exit $((failures > 0))
