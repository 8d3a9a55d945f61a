#!/bin/sh
# The software-centre metadata as the package installs it: each program's AppStream file passes
# appstreamcli's validation, has French and English texts, names the desktop entry and the
# screenshot that the package holds, and that entry's icon goes up to 256 pixels.
#   metainfo.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work" cmake --install "$build" --prefix /usr >/dev/null
share="$work/usr/share"
for program in colorohm tallyra kavelrepair kavelupdate; do
  metainfo="$share/metainfo/fr.solvane.$program.metainfo.xml"
  [ -f "$metainfo" ] || fail "no $metainfo"
  # --no-net: nothing is fetched; a failure prints the validator's findings.
  appstreamcli validate --no-net "$metainfo" >"$work/validation" 2>&1 ||
    { cat "$work/validation" >&2; fail "$program: appstreamcli validate"; }
  for element in summary p caption; do
    grep -q "<$element>" "$metainfo" || fail "$program: no English <$element>"
    grep -q "<$element xml:lang=\"fr\">" "$metainfo" || fail "$program: no French <$element>"
  done
  grep -q '<content_rating type="oars-1.1"/>' "$metainfo" || fail "$program: no content rating"
  grep -q '<release version="[0-9.]*" date=' "$metainfo" || fail "$program: no release"
  entry=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
  [ "$entry" = "solvane-$program.desktop" ] || fail "$program: launchable $entry"
  [ -f "$share/applications/$entry" ] || fail "$program: $entry not installed"
  grep -q '^StartupWMClass=' "$share/applications/$entry" || fail "$entry: no StartupWMClass"
  icon=$(sed -n 's/^Icon=//p' "$share/applications/$entry")
  for size in 16 32 48 64 128 256; do
    [ -f "$share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "$icon: no ${size}px icon"
  done
  images=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
  [ -n "$images" ] || fail "$program: no screenshot"
  for image in $images; do
    [ -f "$share/solvane/screenshots/${image##*/}" ] || fail "$program: ${image##*/} not installed"
  done
done
# The whole tree as a software centre's collector reads it: entries, icons and metadata together.
appstreamcli validate-tree --no-net "$work" >"$work/validation" 2>&1 ||
  { cat "$work/validation" >&2; fail "appstreamcli validate-tree"; }
echo "ok"
