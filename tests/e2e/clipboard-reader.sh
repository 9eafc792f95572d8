#!/usr/bin/env bash
# Reads the X clipboard through the program's clipboard reader on a private X display, while
# a fixture program owns the clipboard and answers well, slowly or not at all.
#
# Usage: clipboard-reader.sh PROBE OWNER
# PROBE reads the clipboard once (tests/e2e/ClipboardReaderProbe.cpp); OWNER is the fixture
# (tests/e2e/ClipboardOwner.cpp). E2E_WAIT_SECONDS bounds every wait for a condition.
set -uo pipefail

probe=$1
owner=$2
bound=${E2E_WAIT_SECONDS:-10}

for tool in Xvfb xdpyinfo cmp od timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "clipboard-reader: '$tool' is missing; scripts/install-deps installs it" >&2
    exit 1
  fi
done

test_name=clipboard-reader
# shellcheck source=tests/support/private-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/private-display.sh"
# shellcheck source=tests/support/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

start_display display 640x480x24 || exit 1
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
here=$(cd "$(dirname "$0")" && pwd)
# The suppressions of AddressSanitizer and of LeakSanitizer, each in its own file and variable
# as textclean-e2e.sh says.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}suppressions=$here/asan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../lsan.supp"

# --- texts -----------------------------------------------------------------------------------
# é, NBSP, CR LF, NUL, an emoji, and an invalid byte, which arrives as U+FFFD.
printf 'caf\xc3\xa9 a\xc2\xa0b\r\nnul\0kept \xf0\x9f\x98\x80 bad\xff.\n' >"$work/mixed"
printf 'caf\xc3\xa9 a\xc2\xa0b\r\nnul\0kept \xf0\x9f\x98\x80 bad\xef\xbf\xbd.\n' >"$work/mixed.read"
printf 'caf\xe9 a\xa0b\r\n' >"$work/latin1"
printf 'caf\xc3\xa9 a\xc2\xa0b\r\n' >"$work/latin1.read"
printf 'a slow owner\r\n' >"$work/slow"
# Over 1 MB, larger than a single property an owner would send at once.
awk 'BEGIN { for (i = 0; i < 24000; i++) printf "line %05d of a large text: h%d.example, caf\303\251\r\n", i, i }' \
  >"$work/large"

# --- the cases ---------------------------------------------------------------------------------
# The reader gives up after 5 s. A read that fails must come back well before a second
# timeout would have passed: this bound guards against a hang or a wait per request; it is no
# measure of speed.
hang_guard_ms=9000
owner_pid=

# Starts the fixture owner with the given arguments and waits until it holds the clipboard.
start_owner() {
  "$owner" "$@" >"$work/owner.out" 2>"$work/owner.err" &
  owner_pid=$!
  started+=("$owner_pid")
  owner_ready() { grep -qx ready "$work/owner.out" || gone "$owner_pid"; }
  wait_until owner_ready && ! gone "$owner_pid"
}
stop_owner() {
  if [[ -n $owner_pid ]]; then
    kill -CONT "$owner_pid" 2>/dev/null
    kill "$owner_pid" 2>/dev/null
    wait "$owner_pid" 2>/dev/null
    owner_pid=
  fi
}

# check NAME EXPECTED [stopped] [OWNER_ARGS...]
# EXPECTED: a file with the exact UTF-8 bytes the read gives, "empty", or "fails" (the reader
# says the clipboard did not answer). "stopped": the owner is stopped (SIGSTOP) once it holds
# the clipboard. No OWNER_ARGS: nobody owns the clipboard.
check() {
  local name=$1 expected=$2 line ms
  shift 2
  local stopped=
  if [[ ${1:-} == stopped ]]; then
    stopped=1
    shift
  fi
  rm -f "$work/read"
  if (($# > 0)); then
    if ! start_owner "$@"; then
      fail "$name" "the owner did not take the clipboard" "$(cat "$work/owner.err")"
      stop_owner
      return
    fi
    [[ -z $stopped ]] || kill -STOP "$owner_pid"
  fi
  line=$(QT_QPA_PLATFORM=xcb timeout 60 "$probe" "$work/read" 2>"$work/probe.err")
  local status=$?
  stop_owner
  ms=$(sed -n 's/.* \([0-9]*\) ms$/\1/p' <<<"$line")
  if ((status != 0)); then
    fail "$name" "the probe ended with status $status" "$(tail -n 5 "$work/probe.err")"
  elif [[ $expected == fails ]]; then
    if [[ $line != "failed: The clipboard did not answer $ms ms" ]]; then
      fail "$name" "expected the clipboard not to answer; got: $line"
    elif ((ms >= hang_guard_ms)); then
      fail "$name" "gave up only after $ms ms"
    else
      pass "$name ($ms ms)"
    fi
  elif [[ $line != "text $ms ms" ]]; then
    fail "$name" "expected text; got: $line"
  elif [[ $expected == empty ]]; then
    if [[ -s $work/read ]]; then
      fail "$name" "expected empty text; got:" "$(od -An -c "$work/read" | head -n 4)"
    else
      pass "$name"
    fi
  elif ! cmp -s "$work/read" "$expected"; then
    fail "$name" "expected:" "$(od -An -c "$expected" | head -n 4)" "got:" \
      "$(od -An -c "$work/read" | head -n 4)" "$(cmp "$work/read" "$expected" 2>&1)"
  else
    pass "$name ($ms ms)"
  fi
}

# Nobody has owned the clipboard yet on this display.
check "no owner: empty at once" empty
check "text is read exactly (é, NBSP, CR LF, NUL kept; an invalid byte as U+FFFD)" \
  "$work/mixed.read" text "$work/mixed"
check "an owner that refuses UTF8_STRING is read as Latin-1 STRING" "$work/latin1.read" \
  latin1 "$work/latin1"
check "a reply of type INTEGER gives empty text, no NULs" empty integer
check "an owner that answers after 2 s is read in full" "$work/slow" delay 2000 "$work/slow"
check "a slow incremental transfer of $(($(wc -c <"$work/large") / 1024)) KiB in 20 pieces is read in full" \
  "$work/large" incr 20 100 "$work/large"
check "an owner that never answers: the clipboard did not answer" fails silent
check "a stopped owner: the clipboard did not answer" fails stopped text "$work/slow"
check "an owner that answers only the list of formats: the clipboard did not answer" fails \
  targets-only
check "an owner that answers after the timeout: the clipboard did not answer" fails \
  delay 8000 "$work/slow"
check "an owner that stalls within an incremental transfer: the clipboard did not answer" fails \
  incr-stall "$work/large"
check "an incremental transfer that would take 16 s, a piece a second: the clipboard did not answer" \
  fails incr 16 1000 "$work/large"

# The program's own text comes back unit for unit (a lone surrogate included), without asking
# X, where the program itself would have to answer; and on a platform without X11.
for platform in xcb offscreen; do
  line=$(QT_QPA_PLATFORM=$platform timeout 60 "$probe" --self 2>"$work/probe.err")
  if [[ $line == same ]]; then
    pass "$platform: the program's own clipboard text comes back exactly"
  else
    fail "$platform: the program's own clipboard text comes back exactly" "got: $line" \
      "$(tail -n 5 "$work/probe.err")"
  fi
done

echo "clipboard-reader: $passed passed, $failed failed"
((failed == 0))
