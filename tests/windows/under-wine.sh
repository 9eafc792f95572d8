#!/usr/bin/env bash
# Runs the Windows builds under Wine, in a Wine prefix of their own on a private X display:
#  - textclean-cli.exe on the same inputs as the Linux textclean-cli, whose standard output,
#    standard error and exit status it must match byte for byte;
#  - the Windows clipboard test program (it needs the X display: Wine's clipboard is X's).
#
# Usage: under-wine.sh CLI_EXE LINUX_CLI CLIPBOARD_TEST_EXE
# Exit status: 0 all passed, 1 something failed, 77 Wine cannot start here (the reason on
# standard error), so that the caller can tell a skip from a failure.
set -uo pipefail

cli_exe=$(realpath "$1")
linux_cli=$(realpath "$2")
clipboard_test=$(realpath "$3")
data=$(realpath "$(dirname "$0")/../cli/data")

skip() {
  echo "under-wine: Wine cannot start here: $*" >&2
  exit 77
}

# --- Wine and a private X display -------------------------------------------------------------
# shellcheck source=tests/windows/wine-prefix.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
find_wine || skip "$wine_problem"
command -v Xvfb >/dev/null || {
  echo "under-wine: Xvfb is missing; scripts/install-deps installs it" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/textclean-wine.XXXXXX")
xvfb_pid=
cleanup() {
  stop_wine # the prefix's wineserver ends its Wine processes with it
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd: the server takes a free display number and writes it once it accepts clients;
# reading it through a FIFO waits exactly that long (or sees the end when the server dies).
# -noreset: otherwise the server resets whenever its last client leaves.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 640x480x24 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
if ! read -r display <"$work/display"; then
  echo "under-wine: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY

# Both programs read and print in one known locale; Wine's code page follows it.
export LC_ALL=C.UTF-8
started=$EPOCHREALTIME
if ! make_prefix "$work/prefix" "$work/wineboot.log"; then
  cat "$work/wineboot.log" >&2
  skip "wineboot --init failed (log above)"
fi
elapsed_ms=$(((${EPOCHREALTIME/./} - ${started/./}) / 1000))
echo "under-wine: $("$wine" --version 2>/dev/null) prefix made in $((elapsed_ms / 1000)).$((elapsed_ms % 1000 / 100)) s"

# shellcheck source=tests/support/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# --- textclean-cli.exe against the Linux build ------------------------------------------------
# The inputs, in the folder both programs run in.
inputs=$work/data
mkdir "$inputs"
cp "$data/sample.txt" "$inputs/sample.txt"
{
  printf '\xEF\xBB\xBF'
  cat "$data/sample.txt"
} >"$inputs/utf8-bom.txt"
{
  printf '\xFF\xFE'
  iconv -f UTF-8 -t UTF-16LE "$data/sample.txt"
} >"$inputs/utf16le.txt"
{
  printf '\xFE\xFF'
  iconv -f UTF-8 -t UTF-16BE "$data/sample.txt"
} >"$inputs/utf16be.txt"
sed 's/$/\r/' "$data/sample.txt" >"$inputs/crlf.txt" # a file written on Windows
printf 'Named in Unicode: unicode-name.example, and sample.example again.\n' >"$inputs/café 例.txt"
# Many read blocks long (3 MB), and with far more names than a pipe holds.
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "host%d.example, and some words;\n", i % 60000 }' \
  >"$inputs/large.txt"

# The first bytes of a file on one line, control characters and non-ASCII bytes made visible.
show() { head -c 120 "$1" | od -An -c -w120 | tr -s ' '; }

# A message naming a file ends in the system's own words for what went wrong: "No such file or
# directory" on Linux, the wording of FormatMessage on Windows (Wine's differs from Windows').
# Everything else in the message, its line end included, must be the same.
without_reasons() { sed -E $'s/^(textclean-cli: .+): [^:\r]+(\r?)$/\\1: (reason)\\2/' "$1"; }

# Runs both programs in the inputs' folder with the arguments and standard input given, and
# compares standard output, standard error (but for the system's reasons) and exit status
# byte for byte. With a status given, both must also end with it.
# Usage: same_as_linux NAME STDIN EXPECTED_STATUS|- ARG...
same_as_linux() {
  local name=$1 stdin=$2 expected=$3
  shift 3
  (cd "$inputs" && "$linux_cli" "$@" <"$stdin" >"$work/linux.output" 2>"$work/linux.error")
  local linux_status=$?
  (cd "$inputs" && "$wine" "$cli_exe" "$@" <"$stdin" >"$work/wine.output" 2>"$work/wine.error")
  local wine_status=$?
  without_reasons "$work/linux.error" >"$work/linux.messages"
  without_reasons "$work/wine.error" >"$work/wine.messages"
  local problems=() stream
  for stream in output messages; do
    if ! cmp -s "$work/linux.$stream" "$work/wine.$stream"; then
      problems+=("standard ${stream/messages/error} differs: $(cmp "$work/linux.$stream" "$work/wine.$stream" 2>&1)")
      if grep -q $'\r' "$work/wine.$stream"; then
        problems+=("the Windows build wrote a CR: not every line ends in LF alone")
      fi
      problems+=("Linux:   $(show "$work/linux.$stream")" "Windows: $(show "$work/wine.$stream")")
    fi
  done
  ((linux_status == wine_status)) || problems+=("exit status: Linux $linux_status, Windows $wine_status")
  if [[ $expected != - ]] && ((wine_status != expected)); then
    problems+=("exit status $wine_status, not $expected")
  fi
  if [[ ! -s $work/linux.output && ! -s $work/linux.error ]]; then
    problems+=("the Linux build printed nothing: the case tests nothing")
  fi
  if ((${#problems[@]} == 0)); then
    pass "cli: $name"
  else
    fail "cli: $name" "${problems[@]}"
  fi
}

same_as_linux "UTF-8 file" /dev/null 0 sample.txt
same_as_linux "UTF-8 file with a byte order mark" /dev/null 0 utf8-bom.txt
same_as_linux "UTF-16 LE file" /dev/null 0 utf16le.txt
same_as_linux "UTF-16 BE file" /dev/null 0 utf16be.txt
same_as_linux "file with CRLF line ends" /dev/null 0 crlf.txt
same_as_linux "standard input" "$inputs/sample.txt" 0
same_as_linux "UTF-16 LE standard input, as -" "$inputs/utf16le.txt" 0 -
same_as_linux "CRLF standard input" "$inputs/crlf.txt" 0
same_as_linux "several files and standard input" "$inputs/crlf.txt" 0 \
  utf16be.txt sample.txt - "café 例.txt"
same_as_linux "file of many blocks" /dev/null 0 large.txt
same_as_linux "file named in Unicode" /dev/null 0 "café 例.txt"
same_as_linux "missing file among others" /dev/null 2 sample.txt missing.txt utf16le.txt
same_as_linux "missing file named in Unicode" /dev/null 2 "ünknown 例.txt"
same_as_linux "--help" /dev/null 0 --help
same_as_linux "--version" /dev/null 0 --version
same_as_linux "unknown option" /dev/null 2 --frobnicate sample.txt
same_as_linux "-- before a file named like an option" /dev/null 2 -- --help

# A reader that stops early: writing on into the closed pipe ends quietly, with status 0.
(cd "$inputs" && "$wine" "$cli_exe" large.txt 2>"$work/wine.err" | head -n 1 >"$work/wine.out"
  exit "${PIPESTATUS[0]}")
status=$?
if ((status == 0)) && [[ ! -s $work/wine.err && $(cat "$work/wine.out") == host0.example ]]; then
  pass "cli: output into a pipe closed early"
else
  fail "cli: output into a pipe closed early" "exit status $status, standard error: $(cat "$work/wine.err")" \
    "first line: $(cat "$work/wine.out")"
fi

# --- the Windows clipboard adapter --------------------------------------------------------------
# The program prints a line per case in the same form as above.
"$wine" "$clipboard_test"
status=$?
if ((status != 0)); then
  fail "clipboard: the test program" "exit status $status"
fi

((failed == 0))
