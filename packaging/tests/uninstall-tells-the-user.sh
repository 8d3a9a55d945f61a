#!/bin/sh
# A package install removed from the menu: when pkexec is missing or the removal fails, the user is
# told in a message box what to type (a menu user never sees standard error); a removal that works
# or that the user dismissed in pkexec's dialog says nothing.
#   uninstall-tells-the-user.sh <folder of the built programs>
set -u
bin=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fake=$scratch/path
mkdir "$fake"
# The package owns the programs' folder.
printf '#!/bin/sh\nexit 0\n' >"$fake/dpkg-query"
chmod +x "$fake/dpkg-query"
failures=0

# run <pkexec exit status or "none"> <expected message start or ""> <expected pkexec arguments>
run() {
  rm -f "$fake/pkexec" "$scratch/messages" "$scratch/pkexec-args"
  if [ "$1" != none ]; then
    printf '#!/bin/sh\necho "$@" >"%s"\nexit %s\n' "$scratch/pkexec-args" "$1" >"$fake/pkexec"
    chmod +x "$fake/pkexec"
  fi
  PATH=$fake DISPLAY=:0 QT_QPA_PLATFORM=offscreen SOLVANE_RECORD_MESSAGES=$scratch/messages \
    "$bin/solvane-uninstall" 2>/dev/null
  status=$?
  messages=$(cat "$scratch/messages" 2>/dev/null)
  args=$(cat "$scratch/pkexec-args" 2>/dev/null)
  expected_status=1
  [ "$1" = 0 ] && expected_status=0
  ok=1
  [ "$status" = "$expected_status" ] || ok=0
  if [ -n "$2" ]; then
    case $messages in
      "Exclamation Ok "*": $2"*"sudo apt remove solvane") ;;
      *) ok=0 ;;
    esac
  else
    [ -z "$messages" ] || ok=0
  fi
  [ "$args" = "$3" ] || ok=0
  if [ $ok = 0 ]; then
    echo "pkexec $1: status $status, messages [$messages], pkexec [$args]"
    failures=$((failures + 1))
  fi
}

run none "Solvane a $(printf '\351')t$(printf '\351') install$(printf '\351') par le paquet" ""
run 127 "La d$(printf '\351')sinstallation de Solvane n'a pas abouti" "apt-get remove -y solvane"
run 126 "" "apt-get remove -y solvane"
run 0 "" "apt-get remove -y solvane"
exit $failures
