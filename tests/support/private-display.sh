# shellcheck shell=bash disable=SC2154 # $bound and $test_name come from the sourcing script
# What the tests that drive programs on a private X display share: a scratch folder ($work),
# every process they start ($started, ended on exit, the X server last), bounded waits, and
# the start of an X server of their own. Source it after setting $bound (seconds for every
# wait) and $test_name (for messages and the scratch folder).

work=$(mktemp -d "${TMPDIR:-/tmp}/$test_name.XXXXXX")
started=()
cleanup() {
  local i pid live
  live=" $(jobs -p | tr '\n' ' ') " # our children not yet ended, so no PID can have been reused
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    if [[ $live == *" $pid "* ]]; then
      kill -CONT "$pid" 2>/dev/null # a stopped clipboard owner cannot end otherwise
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Polls the command until it succeeds; false when the bound passes first.
wait_until() { wait_seconds "$bound" "$@"; }
# wait_seconds SECONDS COMMAND...: the same with a bound of its own.
wait_seconds() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.05
  done
}
running() { kill -0 "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# start_display LEAF SCREEN: starts an X server with no window manager and points DISPLAY at
# it, or says why not and fails. The server picks a free display itself (-displayfd) and does
# not reset when its last client leaves (-noreset): a program connecting during a reset would
# be turned away.
start_display() {
  local leaf=$1 screen=$2 pid
  : >"$work/$leaf"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" 3>"$work/$leaf" \
    2>"$work/$leaf.log" &
  pid=$!
  started+=("$pid")
  # shellcheck disable=SC2317 # called through wait_until
  display_written() { read -r _ <"$work/$leaf" || gone "$pid"; } # a whole line
  if ! wait_until display_written || gone "$pid"; then
    echo "$test_name: Xvfb did not start:" >&2
    cat "$work/$leaf.log" >&2
    return 1
  fi
  DISPLAY=":$(head -n 1 "$work/$leaf")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  if ! wait_until xdpyinfo >/dev/null 2>&1; then
    echo "$test_name: the X server on $DISPLAY does not answer" >&2
    return 1
  fi
}
