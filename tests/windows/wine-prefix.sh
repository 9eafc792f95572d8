# shellcheck shell=bash
# Wine for the tests that run Windows programs: finds Debian's Wine and gives each run a new
# prefix of its own. Source it; then
#   find_wine                 sets $wine and $wineserver, or fails with the reason in $wine_problem
#   make_prefix DIR LOG       a new prefix in DIR (and a home beside it), its wineserver kept
#                             running; fails when wineboot does (its output in LOG)
#   stop_wine                 ends the prefix's wineserver and with it every Wine process
# DISPLAY must name the X display the programs are to use (Wine's clipboard is X's).

wine=
wineserver=
wine_problem=
find_wine() {
  local candidate
  # Debian's wine64 package puts its loader outside PATH; the wine package adds wrappers in PATH.
  for candidate in "$(command -v wine64)" /usr/lib/wine/wine64 "$(command -v wine)"; do
    if [[ -n $candidate && -x $candidate ]]; then
      wine=$candidate
      break
    fi
  done
  if [[ -z $wine ]]; then
    wine_problem="no wine64 program (Debian package wine64; scripts/install-deps installs it)"
    return 1
  fi
  for candidate in "$(dirname "$wine")/wineserver64" "$(dirname "$wine")/wineserver" \
    "$(command -v wineserver)"; do
    if [[ -n $candidate && -x $candidate ]]; then
      wineserver=$candidate
      break
    fi
  done
  if [[ -z $wineserver ]]; then
    wine_problem="no wineserver beside $wine"
    return 1
  fi
}

# A new prefix for every run, so no earlier run or user setting can change what happens, and
# a home of its own: Wine links the prefix's folders to the home's and writes menu entries
# there. mscoree and mshtml are switched off: Wine would otherwise offer to download its .NET
# and HTML engines in a dialog box, which nobody here answers; winemenubuilder, which writes
# the menu entries, too.
make_prefix() {
  local dir=$1 log=$2
  export WINEPREFIX=$dir HOME=$dir.home WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  mkdir -p "$HOME" "$WINEPREFIX"
  "$wineserver" -p # persistent until stop_wine: every program below starts in a running Wine
  "$wine" wineboot --init >"$log" 2>&1
}

stop_wine() {
  if [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then
    "$wineserver" -k 2>/dev/null
    "$wineserver" -w 2>/dev/null
  fi
  return 0
}
