#!/usr/bin/env bash
# Drives the real window program on a private X display the way a person does: mouse clicks
# at the places where the controls sit, and another program (xclip) on the real X clipboard.
#
# Usage: textclean-e2e.sh TEXTCLEAN TEXTCLEAN_CLI
# E2E_WAIT_SECONDS bounds every wait for a condition (default 10).
set -uo pipefail

app=$1
cli=$2
bound=${E2E_WAIT_SECONDS:-10}

for tool in Xvfb xdpyinfo xdotool xclip xprop xwininfo openbox cmp od; do
  if ! command -v "$tool" >/dev/null; then
    echo "e2e: '$tool' is missing; scripts/install-deps installs it" >&2
    exit 1
  fi
done

test_name=e2e
# shellcheck source=tests/support/private-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/private-display.sh"
# shellcheck source=tests/support/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# --- a private X server, no window manager --------------------------------------------------
start_display display 1280x1024x24 || exit 1
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

# --- the clipboard, through another program ---------------------------------------------------
clip_pid=
clip_seq=0
# Reads the clipboard's text (UTF-8) into the file; false when nobody offers text.
read_clipboard() { timeout "$bound" xclip -o -selection clipboard -t UTF8_STRING >"$1" 2>/dev/null; }
clipboard_holds() { read_clipboard "$work/now" && cmp -s "$work/now" "$1"; }
clipboard_unowned() { ! read_clipboard "$work/now"; }
release_clipboard() {
  if [[ -n $clip_pid ]]; then
    kill "$clip_pid" 2>/dev/null
    wait "$clip_pid" 2>/dev/null
    clip_pid=
  fi
}
# xclip takes the clipboard and offers the file's bytes until another program takes it over.
offer_clipboard() {
  release_clipboard
  xclip -i -selection clipboard -t UTF8_STRING -quiet "$1" >/dev/null 2>&1 &
  clip_pid=$!
  started+=("$clip_pid")
  wait_until clipboard_holds "$1"
}
offer_marker() {
  clip_seq=$((clip_seq + 1))
  printf 'marker %d of the end-to-end test' "$clip_seq" >"$work/marker"
  offer_clipboard "$work/marker"
}
# xclip takes the clipboard and answers one request for the file's bytes, then exits. No
# request may reach it before the program's, so it is seen to be the owner another way: a
# marker of ours holds the clipboard first, and ends when this xclip takes it over. (Asking
# for the list of formats would not tell: the program, which may have held the clipboard
# before, answers that too.)
offer_once() {
  offer_marker || return 1
  local marker=$clip_pid
  xclip -i -selection clipboard -t UTF8_STRING -quiet -loops 1 "$1" >/dev/null 2>&1 &
  clip_pid=$!
  started+=("$clip_pid")
  wait_until gone "$marker"
}
# Leaves the clipboard with no owner at all, as after the program that held it has ended.
empty_clipboard() {
  offer_marker && release_clipboard && wait_until clipboard_unowned
}
show_bytes() { od -An -c "$1" | head -n 8; }

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
# Settings (the Web names box) of this run's own, apart from the user's.
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"

# --- the program --------------------------------------------------------------------------
here=$(cd "$(dirname "$0")" && pwd)
# AddressSanitizer reads the suppressions named in ASAN_OPTIONS, LeakSanitizer only those in
# LSAN_OPTIONS, and each refuses a file that holds the other's kind; both are named here, so
# that a run outside the asan test preset (ctest without it, this script by hand) has them too.
start_app() { # start_app [FILE...]: the program on the current display, its PID in $app_pid
  QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}suppressions=$here/asan.supp" \
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../lsan.supp" \
    "$app" "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
}
start_app
app_log() { sed 's/^/       app: /' "$work/app.log" | tail -n 20; }
summary() { echo "e2e: $passed passed, $failed failed"; }
# Before each case: a program that has ended can take no more clicks.
still_running() {
  running "$app_pid" && return 0
  wait "$app_pid"
  fail "the program is still running before: $1" "it ended with status $?"
  app_log
  summary
  exit 1
}

# Waits for a visible window of the program with the exact title; its id goes to $found.
# Gives up at once when the program has ended.
found=
window_or_end() {
  found=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n 1)
  [[ -n $found ]] || gone "$app_pid"
}
wait_for_window() { wait_until window_or_end "$1" && [[ -n $found ]]; }
no_window() { ! xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" >/dev/null 2>&1; }

title='Quorvel Domain / Rozi Dozoziv'
wait_for_window "$title"
win=$found
if [[ -z $win ]]; then
  fail "the window opens" "no visible window titled '$title' within ${bound}s"
  app_log
  summary
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$win")" # WIDTH, HEIGHT, X, Y
if [[ $WIDTH == 594 && $HEIGHT == 281 ]]; then
  pass "the window opens with a client area of 594x281"
else
  fail "the window opens with a client area of 594x281" "got ${WIDTH}x${HEIGHT}"
fi

# The centre of each control in window coordinates, from the window's layout at its first size:
# the Source pane at x 0, the middle column at x 252, the Destination pane at x 348; each pane's
# button row at y 17 with Copy, Paste and Clear at x 2, 80 and 160 (75x25 each).
src_copy=(39 29) src_paste=(117 29) src_clear=(197 29)
dest_copy=(387 29) dest_paste=(465 29) dest_clear=(545 29)
clean=(299 151) exit_btn=(299 207) web_box=(303 114)
# The pointer first goes one pixel aside: a move with --sync to where the pointer already is
# waits for a movement that never comes (xdotool gives up after about 15 s), as when the same
# button is clicked again.
click() {
  xdotool mousemove --window "$win" $(($1 + 1)) "$2" mousemove --window "$win" --sync "$1" "$2" \
    click 1
}

# The window drops a click that comes while a long task (Clean, Open, a paste) runs, and on a
# busy machine even a short one may still run when the next click comes. So a click is only
# trusted once its effect shows: a command whose effect can be seen is clicked again until it
# shows, and a click with no effect of its own (Clear, Paste, Clean) comes only once the program
# has been seen to handle every click before it.
# A try waits a tenth of the bound, at least 2 s, for the effect before clicking again.
one_try() { wait_seconds $((bound / 10 > 2 ? bound / 10 : 2)) "$@"; }
# click_until X Y COMMAND...: clicks until COMMAND holds; false once the bound passes or the
# program has ended. A command clicked more than once ends with flush_clicks.
click_until() {
  local x=$1 y=$2 deadline=$((${EPOCHREALTIME/./} + bound * 1000000)) clicks=0
  shift 2
  until click "$x" "$y" 2>/dev/null; clicks=$((clicks + 1)); one_try "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) && running "$app_pid" || return 1
  done
  ((clicks == 1)) || flush_clicks
}
# Keys go to the window that holds the X input focus. The program gives it to a box or dialog
# of its own a moment after that shows, and back to its window when that closes or is clicked;
# a key sent before then goes elsewhere and is lost.
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
keys_to() { # keys_to WINDOW KEY...: the keys once the window has the focus
  local id=$1
  shift
  if ! wait_until has_focus "$id"; then
    fail "window $id takes the keyboard focus" "the focus is on $(xdotool getwindowfocus 2>&1)"
    return 1
  fi
  xdotool key --clearmodifiers "$@"
}

# A click that was not dropped but only slow may still wait in the program's queue after its
# effect has shown, and come after the next step: a Copy would take the clipboard from the
# xclip that offers the next paste. The Open box is the barrier: the program, which runs no
# task once a command's effect has shown, opens it for Ctrl+O only after every earlier click
# has been handled; Escape closes it again.
flush_clicks() {
  keys_to "$win" ctrl+o || return 1
  if ! wait_for_window Open; then
    fail "Ctrl+O opens the Open box once the clicks before it are handled" \
      "no visible window titled 'Open' within ${bound}s"
    return 1
  fi
  keys_to "$found" Escape && wait_until no_window Open
}

# Clicks a Copy button until the clipboard holds exactly the expected bytes. Whoever offers the
# clipboard before the click (the xclip that served the last paste, or a fresh marker) ends when
# the program takes the clipboard over: that is the moment to read, and to stop clicking. A
# marker is offered only when no paste can still be waiting in the program's queue: once the
# program has taken the clipboard for a Copy, it has handled every click before.
copy_check() { # copy_check NAME X Y EXPECTED_FILE: prints nothing when it holds
  local name=$1 x=$2 y=$3 expected=$4 server taken="" clicks=0
  local deadline=$((${EPOCHREALTIME/./} + bound * 1000000))
  while ((${EPOCHREALTIME/./} < deadline)) && running "$app_pid"; do
    if [[ -z $clip_pid ]] || gone "$clip_pid"; then
      if ! offer_marker; then
        fail "$name" "xclip could not take the clipboard"
        return 1
      fi
    fi
    server=$clip_pid
    click "$x" "$y"
    clicks=$((clicks + 1))
    one_try gone "$server" || continue
    taken=yes
    clip_pid=
    # Another text there (a Copy of the other area, handled late) means: click again.
    if wait_until read_clipboard "$work/now" && cmp -s "$work/now" "$expected"; then
      ((clicks == 1)) || flush_clicks
      return
    fi
  done
  if gone "$app_pid"; then
    fail "$name" "the program has ended"
    app_log
  elif [[ -z $taken ]]; then
    fail "$name" "the program did not take the clipboard within ${bound}s"
  else
    fail "$name" "expected:" "$(show_bytes "$expected")" "clipboard:" "$(show_bytes "$work/now")"
  fi
  return 1
}
copy_gives() { copy_check "$@" && pass "$1"; }

# Puts the file on the clipboard through xclip, then Clear and Paste in the Source area.
paste_into_source() {
  offer_clipboard "$1" || return 1
  click "${src_clear[@]}"
  click "${src_paste[@]}"
}
# The program has ended the paste, and handled every click before, once a Copy of the Source
# takes the clipboard over from the xclip that offered the paste.
paste_ended() {
  if click_until "${src_copy[@]}" gone "$clip_pid"; then
    clip_pid=
  elif gone "$app_pid"; then
    fail "$1" "the program has ended"
    app_log
    return 1
  else
    fail "$1" "the program did not take the clipboard for a Copy within ${bound}s"
    return 1
  fi
}
# paste_and_clean NAME FILE: the file pasted into the Source, then Clean once the paste ended.
paste_and_clean() {
  if ! paste_into_source "$2"; then
    fail "$1" "xclip could not take the clipboard"
    return 1
  fi
  paste_ended "$1" && click "${clean[@]}"
}
# Exit: clicked until the program has ended.
exit_clicked() { click_until "${exit_btn[@]}" gone "$app_pid"; }

# What the project's own core makes of a text: each name followed by the platform's line end,
# LF here, as the window writes its list.
core_names() { "$cli" <"$1"; }

# --- 1. Clean of a pasted text, then Copy of the Destination --------------------------------
# The rules by hand: separators are blanks, controls, commas and semicolons; one leading and
# one trailing dot go; what is left must be ASCII letters, digits, hyphens and dots.
printf '%s\r\n' \
  'Visit www.example.com, or mail me@host.example; see readme.md.' \
  'Mirrors:a.example;b.example,(c.example) "d.example" .e.example. f..example' \
  'Example.COM www.example.com café.example 192.168.0.1 The end.' >"$work/in1"
printf '%s\n' www.example.com readme.md b.example e.example Example.COM 192.168.0.1 end \
  >"$work/want1"
name="Clean gives the names by hand, each followed by LF"
paste_and_clean "$name" "$work/in1" && copy_gives "$name" "${dest_copy[@]}" "$work/want1"

# --- 2. The same against the core, on a mixed text ------------------------------------------
still_running "2. The same against the core, on a mixed text"
{
  printf 'Tab\tseparated.example\tand\x0bvt.example\x0cff.example\n'
  printf 'nbsp\xc2\xa0glued.example and\xc2\xa0stays.example\r\n'
  printf 'ünïcödé.example 日本.example 😀.example x.example😀 ok-1.example\n'
  printf 'bad\xffbyte.example good.example ..dots.example .lead.example trail.example.\n'
  printf 'nul\0sep.example %063d.example %064d.example %063d.example.\n' 0 0 1
  printf 'UPPER.EXAMPLE upper.example UPPER.EXAMPLE\r\n\r\n\nlast.example'
} >"$work/in2"
core_names "$work/in2" >"$work/want2"
name="Clean gives what the core gives on mixed text"
paste_and_clean "$name" "$work/in2" && copy_gives "$name" "${dest_copy[@]}" "$work/want2"

# --- 3. A large text, read and written through the clipboard in pieces ----------------------
still_running "3. A large text, read and written through the clipboard in pieces"
awk 'BEGIN { srand(7); for (i = 0; i < 20000; i++)
  printf "word%d host%d.example, Host%d.Example; x%d.example. %c\r\n", i, i % 9000, i % 700,
    int(rand() * 50000), 65 + i % 26 }' >"$work/in3"
core_names "$work/in3" >"$work/want3"
name="Clean of a $(($(wc -c <"$work/in3") / 1024)) KiB paste gives what the core gives"
paste_and_clean "$name" "$work/in3" && copy_gives "$name" "${dest_copy[@]}" "$work/want3"

# --- 4. Unicode through Paste and Copy --------------------------------------------------------
still_running "4. Unicode through Paste and Copy"
# The text comes back exactly as it went in, its line ends (LF, CR LF) included.
printf 'café 日本語 😀 a\xc2\xa0b\tc\xe2\x80\xa8d\nzwei\r\n\xef\xbb\xbfdrei\n' >"$work/in4"
paste_into_source "$work/in4"
copy_gives "Unicode and line ends survive Paste and Copy (é, CJK, emoji, NBSP, U+2028)" \
  "${src_copy[@]}" "$work/in4"

# --- 5. The empty-Source box: Enter closes it, Destination keeps its text --------------------
still_running "5. The empty-Source box: Enter closes it, Destination keeps its text"
# Destination holds the text of case 3.
click "${src_clear[@]}"
click "${clean[@]}"
if ! wait_for_window Error; then
  fail "Clean of an empty Source shows the Error box" "no visible window titled 'Error' within ${bound}s"
else
  box=$found
  eval "$(xdotool getwindowgeometry --shell "$box")"
  dx=$((2 * X + WIDTH - screen_w)) dy=$((2 * Y + HEIGHT - screen_h))
  if ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4)); then
    pass "Clean of an empty Source shows the Error box, centred on the screen"
  else
    fail "Clean of an empty Source shows the Error box, centred on the screen" \
      "box at $X,$Y ${WIDTH}x${HEIGHT} on a ${screen_w}x${screen_h} screen"
  fi
  if keys_to "$box" Return && wait_until no_window Error && running "$app_pid"; then
    pass "Enter closes the Error box and the program goes on"
  else
    fail "Enter closes the Error box and the program goes on"
  fi
fi
copy_gives "the Error box leaves the Destination as it was" "${dest_copy[@]}" "$work/want3"

# --- 6. Paste of an empty clipboard changes nothing ------------------------------------------
still_running "6. Paste of an empty clipboard changes nothing"
# Destination still holds the text of case 3.
printf 'keep\r\n' >"$work/keep"
paste_into_source "$work/keep"
# The clipboard has no owner: once a Copy puts text on it again, the paste has been handled.
# No marker can stand for the owner here, so Copy is clicked until the text itself shows.
empty_paste_keeps() { # empty_paste_keeps NAME PASTE_X PASTE_Y COPY_X COPY_Y EXPECTED_FILE
  if ! empty_clipboard; then
    fail "$1" "the clipboard could not be left without an owner"
    return 1
  fi
  click "$2" "$3"
  if click_until "$4" "$5" clipboard_holds "$6" && running "$app_pid"; then
    pass "$1"
  else
    fail "$1" "expected:" "$(show_bytes "$6")" "clipboard:" "$(show_bytes "$work/now")"
    app_log
  fi
}
if copy_check "Source holds a known text" "${src_copy[@]}" "$work/keep"; then
  empty_paste_keeps "Paste of an empty clipboard leaves the Source unchanged, no crash" \
    "${src_paste[@]}" "${src_copy[@]}" "$work/keep"
  empty_paste_keeps "Paste of an empty clipboard leaves the Destination unchanged" \
    "${dest_paste[@]}" "${dest_copy[@]}" "$work/want3"
fi

# --- 7. Copy of an empty area leaves an empty text ------------------------------------------
still_running "7. Copy of an empty area leaves an empty text"
: >"$work/empty"
click "${dest_clear[@]}"
copy_gives "Copy of an empty area leaves an empty text on the clipboard" "${dest_copy[@]}" \
  "$work/empty"

# --- 8. A line too long: the failure box, an empty Destination ------------------------------
still_running "8. A line too long: the failure box, an empty Destination"
printf 'x.example\n' >"$work/in8"
printf 'x.example\n' >"$work/want8"
paste_and_clean "Destination holds a name" "$work/in8" &&
  copy_check "Destination holds a name" "${dest_copy[@]}" "$work/want8"
{
  printf 'a.example,%.0s' $(seq 6600)
  printf '\n'
} >"$work/long"
if ! paste_and_clean "a line over 65,535 units shows the failure box" "$work/long"; then
  :
elif ! wait_for_window 'Rozi Dozoziv'; then
  fail "a line over 65,535 units shows the failure box" "no visible window titled 'Rozi Dozoziv'"
else
  if keys_to "$found" Return && wait_until no_window 'Rozi Dozoziv' && running "$app_pid"; then
    pass "a line over 65,535 units shows the failure box, Enter closes it"
  else
    fail "a line over 65,535 units shows the failure box, Enter closes it"
  fi
fi
copy_gives "after that failure the Destination is empty" "${dest_copy[@]}" "$work/empty"

# --- 9. An owner that answers once and exits -------------------------------------------------
still_running "9. An owner that answers once and exits"
printf 'served once, then its owner is gone\r\nsecond.example\r\n' >"$work/once"
click "${src_clear[@]}"
if ! offer_once "$work/once"; then
  fail "Paste from an owner that answers once" "xclip could not take the clipboard"
else
  click "${src_paste[@]}"
  if ! wait_until gone "$clip_pid"; then
    fail "Paste from an owner that answers once" "the program did not ask for the text"
  else
    clip_pid=
    still_running "Copy after a paste from an owner that answered once"
    copy_gives "Paste from an owner that answers once and exits: the program runs, Source holds it" \
      "${src_copy[@]}" "$work/once"
  fi
fi

# --- 10. An owner that never answers -----------------------------------------------------------
still_running "10. An owner that never answers"
# Source holds the text of case 9. A stopped xclip keeps the clipboard but answers nothing: the
# program gives up after one timeout (about 5 s), says so in the failure box, and pastes nothing.
printf 'never sent\r\n' >"$work/silent"
if offer_clipboard "$work/silent"; then
  silent=$clip_pid
  kill -STOP "$silent"
  asked=${EPOCHREALTIME/./}
  click "${src_paste[@]}"
  waited=$bound
  bound=$((bound + 10)) # the one timeout comes first
  if ! wait_for_window 'Rozi Dozoziv'; then
    fail "Paste from an owner that never answers shows the failure box" \
      "no visible window titled 'Rozi Dozoziv' within ${bound}s"
    app_log
  else
    took=$(((${EPOCHREALTIME/./} - asked) / 1000))
    box=$found
    # A bound against a hang (Qt alone waits 15 s), not a measure of speed.
    if ((took < 9000)); then
      pass "Paste from an owner that never answers shows the failure box after one timeout"
    else
      fail "Paste from an owner that never answers shows the failure box after one timeout" \
        "it came after ${took} ms"
    fi
    keys_to "$box" Return && wait_until no_window 'Rozi Dozoziv'
  fi
  bound=$waited
  kill -CONT "$silent"
  release_clipboard
  copy_gives "Paste from an owner that never answers leaves the Source unchanged" \
    "${src_copy[@]}" "$work/once"
else
  fail "Paste from an owner that never answers" "xclip could not take the clipboard"
fi

# --- 11. A 20 MB paste through the real clipboard --------------------------------------------
still_running "11. A 20 MB paste through the real clipboard"
awk 'BEGIN { srand(11); for (i = 0; i < 320000; i++)
  printf "line %d of a large paste: host%d.example, caf\303\251 %c%d words words\r\n", i, i % 5000,
    65 + i % 26, int(rand() * 1e6) }' >"$work/large"
waited=$bound
bound=$((bound * 3))
if paste_into_source "$work/large"; then
  copy_gives "a $(($(wc -c <"$work/large") / 1000000)) MB paste ends with the text intact and the program responsive" \
    "${src_copy[@]}" "$work/large"
else
  fail "a 20 MB paste through the real clipboard" "xclip could not take the clipboard"
fi
bound=$waited

# --- 12. Ctrl+Enter cleans ---------------------------------------------------------------------
still_running "12. Ctrl+Enter cleans"
printf 'one.example two.example, one.example\r\n' >"$work/in12"
printf 'one.example\ntwo.example\n' >"$work/want12"
name="Ctrl+Enter in the Source area cleans"
if ! paste_into_source "$work/in12"; then
  fail "$name" "xclip could not take the clipboard"
elif paste_ended "$name"; then
  click 120 150 # into the Source area, which takes the focus
  keys_to "$win" ctrl+Return
  copy_gives "$name" "${dest_copy[@]}" "$work/want12"
fi
copy_gives "Ctrl+Enter leaves the Source area's text as it was" "${src_copy[@]}" "$work/in12"

# --- 13. Clean with the Web names box checked ------------------------------------------------
if "$cli" --web </dev/null >/dev/null 2>&1; then
  still_running "13. Clean with the Web names box checked"
  printf '%s\r\n' 'See https://Example.COM/x, <maint@lists.debian.org> readme.md' \
    '(münchen.de) example[.]net 192.168.0.1 www.example.com' >"$work/in4b"
  printf '%s\n' example.com lists.debian.org münchen.de example.net www.example.com >"$work/want4b"
  name="Clean with Web names checked gives the hosts, each followed by LF"
  click "${web_box[@]}"
  paste_and_clean "$name" "$work/in4b" && copy_gives "$name" "${dest_copy[@]}" "$work/want4b"
  click "${web_box[@]}"
fi

# --- 14. Exit ends the program --------------------------------------------------------------
still_running "14. Exit ends the program"
if exit_clicked; then
  wait "$app_pid"
  status=$?
  if ((status == 0)); then
    pass "Exit ends the program"
  else
    fail "Exit ends the program" "exit status $status"
    app_log
  fi
else
  fail "Exit ends the program" "still running after ${bound}s"
fi

# --- 16. A file given on the command line; the list saved with Ctrl+S ---------------------
printf 'from.example on the command line, from.example\r\nsecond.example caf\xc3\xa9\n' >"$work/start.txt"
printf 'from.example\nsecond.example\n' >"$work/want16"
start_app "$work/start.txt"
if ! wait_for_window "$title"; then
  fail "the window opens with a file given on the command line" "no visible window titled '$title'"
  app_log
else
  win=$found
  copy_gives "a file given on the command line opens in the Source, byte for byte" \
    "${src_copy[@]}" "$work/start.txt"
  click "${clean[@]}"
  copy_gives "Clean lists the names of the file given on the command line" "${dest_copy[@]}" \
    "$work/want16"
  click 460 150 # into the Destination area, which takes the focus: Ctrl+S saves it
  keys_to "$win" ctrl+s
  if ! wait_for_window 'Save As'; then
    fail "Ctrl+S asks where to save the list" "no visible window titled 'Save As'"
    app_log
  else
    keys_to "$found" ctrl+a
    xdotool type --delay 5 "$work/saved.txt"
    xdotool key --clearmodifiers Return
    saved() { [[ -f $work/saved.txt ]] && cmp -s "$work/saved.txt" "$work/want16"; }
    if wait_until saved; then
      pass "Ctrl+S saves the list to a file, byte for byte (UTF-8, LF)"
    else
      fail "Ctrl+S saves the list to a file, byte for byte (UTF-8, LF)" \
        "file: $( [[ -f $work/saved.txt ]] && show_bytes "$work/saved.txt" || echo missing)"
    fi
  fi
  exit_clicked
fi

# --- 15. Under a window manager, the window and the Error box are centred by their frame -----
# A second display, this one with openbox, which draws a title bar and borders.
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# Prints "dx dy": twice the offset of the frame's centre from the screen's centre.
frame_offset() {
  local id=$1 left right top bottom ax ay
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
  eval "$(xdotool getwindowgeometry --shell "$id")" # WIDTH, HEIGHT
  ax=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  ay=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  echo $((2 * (ax - left) + WIDTH + left + right - screen_w)) \
    $((2 * (ay - top) + HEIGHT + top + bottom - screen_h))
}
has_frame() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
# The frame may be drawn a moment after the window shows; the program then places it again.
centred_by_frame() {
  local dx dy
  has_frame "$1" || return 1
  read -r dx dy < <(frame_offset "$1")
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
}
check_centred() { # check_centred NAME WINDOW_ID
  if wait_until centred_by_frame "$2"; then
    pass "$1"
  else
    fail "$1" "twice the frame's offset from the screen's centre: $(frame_offset "$2")" \
      "frame extents: $(xprop -id "$2" _NET_FRAME_EXTENTS)"
  fi
}
if ! start_display display2 1280x1024x24; then
  fail "a second X server for the window manager case"
else
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  started+=("$!")
  if ! wait_until managed; then
    fail "openbox starts" "$(cat "$work/openbox.log")"
  else
    start_app
    if ! wait_for_window "$title"; then
      fail "the window opens under a window manager" "no visible window titled '$title'"
      app_log
    else
      win=$found
      check_centred "under a window manager the window is centred by its frame" "$win"
      click "${clean[@]}" # Source is empty: the Error box
      if ! wait_for_window Error; then
        fail "under a window manager Clean of an empty Source shows the Error box"
      else
        box=$found
        check_centred "under a window manager the Error box is centred by its frame" "$box"
        xdotool mousemove --window "$box" --sync 20 5 click 1 key Return
        wait_until no_window Error
      fi
      exit_clicked
    fi
  fi
fi

summary
((failed == 0))
