#!/bin/sh
# Each program's windows are matched to its desktop entry however it is started, through its link
# in /usr/bin or from its own folder: on X11 (Xvfb) the window class (WM_CLASS) is the entry's
# StartupWMClass; on Wayland (a headless weston, when it and Qt's Wayland plugin are installed)
# the app id the program gives its window is the entry's name.
#   window-matching.sh <folder holding the programs> <folder of the desktop entries>
set -eu
# On a virtual X display of its own.
if [ -z "${SOLVANE_MATCHING_DISPLAY:-}" ]; then
  SOLVANE_MATCHING_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
bin=$(cd "$1" && pwd)
entries=$(cd "$2" && pwd)
work=$(mktemp -d)
weston_pid=
trap '[ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ ! -s "$work/program.log" ] || sed 's/^/  | /' "$work/program.log" >&2
  exit 1
}

# A user of its own, with no update server within reach but loopback.
mkdir -p "$work/home" "$work/run" "$work/links"
chmod 0700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/home/data"
export XDG_STATE_HOME="$work/home/state" XDG_CONFIG_HOME="$work/home/config"
export SOLVANE_REGISTRY="$work/registry.db" SOLVANE_SYSTEM_REGISTRY=
export SOLVANE_UPDATE_MIRROR=http://127.0.0.1:9 SOLVANE_UPDATE_SERVER=http://127.0.0.1:9
unset SOLVANE_RECORD_MESSAGES WAYLAND_DISPLAY

programs="Colorohm Tallyra KavelRepair KavelUpdate"
lower() { printf '%s' "$1" | tr 'A-Z' 'a-z'; }
# As the package installs them: /usr/bin/colorohm -> ../lib/solvane/Colorohm.
for program in $programs; do ln -s "$bin/$program" "$work/links/$(lower "$program")"; done
entry_value() { sed -n "s/^$2=//p" "$entries/solvane-$(lower "$1").desktop" | head -n 1; }

# Whether the process $1 is alive (a child that ended stays a zombie until waited for).
alive() { [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat"; }

# Runs the program at $1 until `$2` (a test of the state) answers, at most 60 s (a sanitized
# build on a busy machine starts slowly); leaves the program stopped. A program that ends before
# that (a busy X server can refuse a connection) is started again, three starts at most; its
# output is kept in $work/program.log.
run_until() {
  : >"$work/program.log"
  program_pid=
  starts=0
  tries=0
  until $2 || [ "$tries" -ge 300 ]; do
    if [ -z "$program_pid" ] || ! alive "$program_pid"; then
      [ "$starts" -lt 3 ] || break
      [ -z "$program_pid" ] || wait "$program_pid" 2>/dev/null || true
      starts=$((starts + 1))
      "$1" >>"$work/program.log" 2>&1 &
      program_pid=$!
    fi
    tries=$((tries + 1))
    sleep 0.2
  done
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
}

# The WM_CLASS of a top-level window shown, in $class.
class=
shown_class() {
  for window in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || continue
    class=$(xprop -id "$window" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = //p')
    [ -z "$class" ] || return 0
  done
  return 1
}

echo "X11 (Xvfb):"
for program in $programs; do
  expected=$(entry_value "$program" StartupWMClass)
  [ -n "$expected" ] || fail "solvane-$(lower "$program").desktop has no StartupWMClass"
  for path in "$bin/$program" "$work/links/$(lower "$program")"; do
    class=
    QT_QPA_PLATFORM=xcb run_until "$path" shown_class
    echo "  $path: WM_CLASS = ${class:-none}"
    # WM_CLASS is "instance", "class": the class is what StartupWMClass names.
    [ "${class##*, }" = "\"$expected\"" ] || fail "$path: WM_CLASS ${class:-none}, entry: $expected"
  done
done

if ! command -v weston >/dev/null ||
   ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  echo "Wayland: skipped (weston or Qt's Wayland plugin, Debian qt6-wayland, is not installed)"
  exit 0
fi
echo "Wayland (headless weston):"
# weston logs every request its clients make (scope "proto"), set_app_id among them.
weston --backend=headless-backend.so --socket=solvane --idle-time=0 --log="$work/weston.log" \
  --logger-scopes=proto >/dev/null 2>&1 &
weston_pid=$!
tries=0
until [ -S "$XDG_RUNTIME_DIR/solvane" ] || [ "$tries" -ge 50 ]; do tries=$((tries + 1)); sleep 0.2; done
[ -S "$XDG_RUNTIME_DIR/solvane" ] || fail "weston did not start"
app_ids() { grep -c 'xdg_toplevel@[0-9]*\.set_app_id(' "$work/weston.log" || true; }
new_app_id() { [ "$(app_ids)" -gt "$before" ]; }
for program in $programs; do
  expected=solvane-$(lower "$program")
  for path in "$bin/$program" "$work/links/$(lower "$program")"; do
    before=$(app_ids)
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=solvane run_until "$path" new_app_id
    app_id=$(grep -o 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' "$work/weston.log" | tail -n 1 |
             sed 's/.*set_app_id("\(.*\)")/\1/')
    [ "$(app_ids)" -gt "$before" ] || app_id=none
    echo "  $path: app id = $app_id"
    [ "$app_id" = "$expected" ] || fail "$path: app id $app_id, entry: $expected.desktop"
  done
done
echo "ok"
