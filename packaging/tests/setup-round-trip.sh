#!/bin/sh
# The setup step writes the registration and its uninstall step takes back exactly that: other
# applications, the user's settings and values changed since stay.
#   setup-round-trip.sh <folder holding solvane-setup, kavelreg and Tallyra>
set -eu
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOLVANE_REGISTRY="$work/registry.db"
reg() { "$bin/kavelreg" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
root='HKLM\Software\Apps Kavel'

reg add "$root\\KavelRepair\\Mentiva" --data "Mentiva 1.4" >/dev/null
reg add "$root\\Tallyra" --value "Type note" --data " 1" >/dev/null
"$bin/solvane-setup" install
[ "$(reg query "$root\\KavelRepair\\Colorohm" --value Chemin)" = "$bin" ] || fail "Colorohm's folder"
[ "$(reg query "$root\\KavelRepair\\Colorohm" --value FichierConfig)" = "$bin/Colorohm.chk" ] ||
  fail "check file"
[ "$(reg query "$root\\KavelUpdate\\Colorohm" --value Version)" = 20 ] || fail "update version"
[ "$(reg query "$root\\KavelRepair" --value Chemin)" = "$bin/KavelRepair" ] || fail "wizard path"
[ "$(reg query "$root\\Tallyra" --value "Chemin EXE")" = "$bin/Tallyra" ] || fail "Tallyra /INSTALL"

"$bin/solvane-setup" uninstall
reg query "$root\\KavelRepair\\Colorohm" >/dev/null 2>&1 && fail "Colorohm left under KavelRepair"
reg query "$root\\KavelUpdate" >/dev/null 2>&1 && fail "KavelUpdate's key left"
reg query "$root\\KavelRepair" --value Chemin >/dev/null 2>&1 && fail "wizard path left"
reg query "$root\\Tallyra" --value "Chemin EXE" >/dev/null 2>&1 && fail "Tallyra's path left"
[ "$(reg query "$root\\KavelRepair\\Mentiva")" ] || fail "another application removed"
[ "$(reg query "$root\\Tallyra" --value "Type note")" = " 1" ] || fail "a user's setting removed"

# A registration that someone changed since is not the setup's any more.
"$bin/solvane-setup" install
reg add "$root\\KavelUpdate\\Colorohm" --value Chemin --data /opt/colorohm >/dev/null
"$bin/solvane-setup" uninstall
[ "$(reg query "$root\\KavelUpdate\\Colorohm" --value Chemin)" = /opt/colorohm ] ||
  fail "a changed registration removed"

# An install from source beside the package's: the user's steps write and take back the user's own
# store only; the machine-wide store read beneath it stays as the package wrote it.
machine="$work/machine.db"
(export SOLVANE_REGISTRY= SOLVANE_SYSTEM_REGISTRY="$machine"; "$bin/solvane-setup" install --system)
before=$(reg --store "$machine" export 'HKLM\Software' "$work/before.reg" && cat "$work/before.reg")
(
  unset SOLVANE_REGISTRY
  export XDG_DATA_HOME="$work/data" SOLVANE_SYSTEM_REGISTRY="$machine"
  "$bin/solvane-setup" install --user
  "$bin/solvane-setup" uninstall --user || fail "uninstall beside the package's registration"
  [ "$(reg query "$root\\KavelRepair\\Colorohm" --value Chemin)" = "$bin" ] ||
    fail "the package's registration unseen"
)
after=$(reg --store "$machine" export 'HKLM\Software' "$work/after.reg" && cat "$work/after.reg")
[ "$before" = "$after" ] || fail "the machine-wide store changed"
[ "$(reg --store "$work/data/solvane/registry.db" query 'HKLM\Software' 2>/dev/null | wc -l)" -le 1 ] ||
  fail "registration left in the user's own store"

# A machine-wide store that others could write is ignored by the users' stores: the system step
# leaves it 0644, and root's when it runs as root.
chmod 0666 "$machine"
if [ "$(id -u)" -eq 0 ]; then chown 65534:65534 "$machine"; fi
(export SOLVANE_REGISTRY= SOLVANE_SYSTEM_REGISTRY="$machine"; "$bin/solvane-setup" install --system)
[ "$(stat -c %a "$machine")" = 644 ] || fail "machine-wide store mode $(stat -c %a "$machine")"
[ "$(stat -c %u "$machine")" = "$(id -u)" ] || fail "machine-wide store owner $(stat -c %u "$machine")"
echo "ok"
