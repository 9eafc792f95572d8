#!/usr/bin/env bash
# The Windows package under Wine, used as a person uses it: the installer run silently in a new
# Wine prefix, the installed window driven with mouse clicks and keys (xdotool) on a private X
# display, text carried through the real X clipboard (xclip), which Wine joins to the Windows
# clipboard; the ZIP unpacked beside it, every DLL its files import found, and its command-line
# tool held against the Linux one. Every wait is for a state of the program (a window, the
# clipboard's content, a file, the end of a process), bounded by E2E_WAIT_SECONDS (default 30).
#
# Usage: window-under-wine.sh INSTALLER ZIP LINUX_CLI CLIPBOARD_TEXT_EXE [SCREENSHOT_PNG]
#   LINUX_CLI           textclean-cli built for Linux from the same sources, with web names
#   CLIPBOARD_TEXT_EXE  tests/windows/ClipboardText.cpp built for Windows
#   SCREENSHOT_PNG      where to save a picture of the window after a web-names Clean
# Exit status: 0 all passed, 1 something failed, 77 Wine cannot start here (the reason on
# standard error), so that the caller can tell a skip from a failure.
set -uo pipefail

installer=$(realpath "$1")
zip=$(realpath "$2")
linux_cli=$(realpath "$3")
clipboard_text_exe=$(realpath "$4")
screenshot=${5:+$(realpath -m "$5")}
bound=${E2E_WAIT_SECONDS:-30}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdpyinfo xdotool xclip unzip cmp od x86_64-w64-mingw32-objdump; do
  if ! command -v "$tool" >/dev/null; then
    echo "window-under-wine: '$tool' is missing; scripts/install-deps installs it" >&2
    exit 1
  fi
done

test_name=window-under-wine
# shellcheck source=tests/support/private-display.sh
source "$here/../support/private-display.sh"
# shellcheck source=tests/support/checks.sh
source "$here/../support/checks.sh"
# shellcheck source=tests/windows/wine-prefix.sh
source "$here/wine-prefix.sh"

if ! find_wine; then
  echo "window-under-wine: Wine cannot start here: $wine_problem" >&2
  exit 77
fi
start_display display 1280x1024x24 || exit 1
trap 'stop_wine; cleanup' EXIT
# One known locale; Wine's code page follows it.
export LC_ALL=C.UTF-8
started_at=$SECONDS
if ! make_prefix "$work/prefix" "$work/wineboot.log"; then
  cat "$work/wineboot.log" >&2
  echo "window-under-wine: Wine cannot start here: wineboot --init failed (log above)" >&2
  exit 77
fi
echo "window-under-wine: $("$wine" --version 2>/dev/null), prefix made in $((SECONDS - started_at)) s"
c_drive=$WINEPREFIX/drive_c
windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
show_bytes() { od -An -c "$1" | head -n 8; }
summary() { echo "window-under-wine: $passed passed, $failed failed"; }
# Each line ended with CR LF, as the Windows program writes its list.
with_crlf() { sed 's/$/\r/' "$1"; }

# --- 1. The installer, silently ------------------------------------------------------------
if ! "$wine" "$installer" /S >"$work/install.log" 2>&1; then
  fail "the installer runs silently" "$(tail -n 5 "$work/install.log")"
fi
install_dir="$c_drive/Program Files/Rozi Dozoziv"
missing=()
for file in textclean.exe textclean-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
  platforms/qwindows.dll styles/qwindowsvistastyle.dll libstdc++-6.dll LICENSE Uninstall.exe; do
  [[ -f $install_dir/$file ]] || missing+=("$file")
done
if ((${#missing[@]} == 0)); then
  pass "the installer puts the programs, their DLLs and plugins and an uninstaller into Program Files"
else
  fail "the installer puts the programs, their DLLs and plugins and an uninstaller into Program Files" \
    "missing: ${missing[*]}" "installed: $(cd "$c_drive/Program Files" && find . -maxdepth 3 | head -n 20 | tr '\n' ' ')"
  summary
  exit 1
fi
menu_entry=$(find "$c_drive" -ipath '*/Start Menu/Programs/Rozi Dozoziv/Rozi Dozoziv.lnk' 2>/dev/null | head -n 1)
if [[ -n $menu_entry ]]; then
  pass "the installer adds a Start-menu entry"
else
  fail "the installer adds a Start-menu entry" "no 'Rozi Dozoziv.lnk' under a Start Menu/Programs/Rozi Dozoziv folder"
fi
registry_value() { "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r'; }
open_command='HKLM\Software\Classes\Applications\textclean.exe\shell\open\command'
open_with='HKLM\Software\Classes\.txt\OpenWithList\textclean.exe'
if registry_value "$open_command" | grep -qF 'Rozi Dozoziv\textclean.exe" "%1"' &&
  "$wine" reg query "$open_with" >/dev/null 2>&1; then
  pass "the installer offers the program under Open with for .txt files"
else
  fail "the installer offers the program under Open with for .txt files" \
    "$open_command: $(registry_value "$open_command")" "$open_with: $("$wine" reg query "$open_with" 2>&1 | tr -d '\r')"
fi

# --- 2. The ZIP: a folder that runs where it is unpacked --------------------------------------
mkdir -p "$c_drive/unpacked"
unzip -q "$zip" -d "$c_drive/unpacked"
zip_dir=$(dirname "$(find "$c_drive/unpacked" -name textclean.exe | head -n 1)")
# Every DLL that a file of the folder imports is in the folder or is one of Windows's own.
unresolved=()
while IFS= read -r -d '' file; do
  while read -r dll; do
    # API sets (api-ms-win-*) are names the Windows loader maps to its own DLLs.
    [[ ${dll,,} == api-ms-win-* ]] && continue
    [[ -n $(find "$zip_dir" "$c_drive/windows/system32" -maxdepth 1 -iname "$dll" 2>/dev/null | head -n 1) ]] ||
      unresolved+=("${file#"$zip_dir"/} imports $dll")
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
done < <(find "$zip_dir" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
if ((${#unresolved[@]} == 0)); then
  pass "every DLL imported by the ZIP's programs and plugins is in the ZIP or in Windows"
else
  fail "every DLL imported by the ZIP's programs and plugins is in the ZIP or in Windows" "${unresolved[@]}"
fi

# Its command-line tool gives the Linux tool's output byte for byte, in both modes.
inputs=$work/inputs
mkdir -p "$inputs"
cp "$here/../cli/data/sample.txt" "$inputs/sample.txt"
# Internationalised names and endings: the suffix list's Unicode and Punycode rules.
printf '%s\r\n' 'See https://Example.COM/x, <maint@lists.debian.org> readme.md' \
  '(münchen.de) example[.]net 192.168.0.1 www.example.com mail to x@пример.рф' \
  'https://example.中国/ www.example.ελ example.xn--p1ai, xn--mnchen-3ya.de and BÜCHER.example.de' \
  >"$inputs/web.txt"
# And the real documents of the judged web-names benchmark, 94 of them in 13 kinds, as one text.
find "$here/../../bench/web-names-real/third_party/texts" -type f -print0 | sort -z |
  xargs -0 cat >"$inputs/documents.txt"
for mode in default --web; do
  args=()
  [[ $mode == --web ]] && args=(--web)
  for input in sample.txt web.txt documents.txt; do
    (cd "$inputs" && "$linux_cli" "${args[@]}" "$input" >"$work/linux.out")
    (cd "$inputs" && "$wine" "$zip_dir/textclean-cli.exe" "${args[@]}" "$input" >"$work/wine.out" 2>"$work/wine.err")
    name="the ZIP's textclean-cli.exe ${args[*]:-(exact mode)} on $input prints what the Linux one prints"
    if [[ -s $work/linux.out ]] && cmp -s "$work/linux.out" "$work/wine.out"; then
      pass "$name"
    else
      fail "$name" "Linux:   $(show_bytes "$work/linux.out")" "Windows: $(show_bytes "$work/wine.out")" \
        "$(cat "$work/wine.err")"
    fi
  done
done

# --- 3. The installed window --------------------------------------------------------------------
# The Windows clipboard's text, read inside Wine.
windows_clipboard() { "$wine" "$clipboard_text_exe" >"$1" 2>/dev/null; }
windows_clipboard_holds() { windows_clipboard "$work/now.win" && cmp -s "$work/now.win" "$1"; }
x_clipboard_holds() {
  timeout "$bound" xclip -o -selection clipboard -t UTF8_STRING >"$work/now.x" 2>/dev/null &&
    cmp -s "$work/now.x" "$1"
}

clip_pid=
release_clipboard() {
  if [[ -n $clip_pid ]]; then
    kill "$clip_pid" 2>/dev/null
    wait "$clip_pid" 2>/dev/null
    clip_pid=
  fi
}
# Puts the file on the X clipboard through xclip and waits until Wine has carried it over to
# the Windows clipboard; the text the Windows side holds then is in $work/offered.
offer_clipboard() {
  release_clipboard
  xclip -i -selection clipboard -t UTF8_STRING -quiet "$1" >/dev/null 2>&1 &
  clip_pid=$!
  started+=("$clip_pid")
  arrived() { windows_clipboard "$work/offered" && tr -d '\r' <"$work/offered" | cmp -s - <(tr -d '\r' <"$1"); }
  wait_until arrived "$1"
}

app_pid=
start_app() { # start_app [ARG...]: the installed program, its PID in $app_pid
  "$wine" "$install_dir/textclean.exe" "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
}
app_log() { sed 's/^/       app: /' "$work/app.log" | tail -n 20; }
found=
window_or_end() {
  found=$(xdotool search --all --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [[ -n $found ]] || gone "$app_pid"
}
wait_for_window() { wait_until window_or_end "$1" && [[ -n $found ]]; }
no_window() { ! xdotool search --all --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

title='Quorvel Domain / Rozi Dozoziv'
win=
open_window() { # open_window NAME [ARG...]: starts the program and waits for its window
  local name=$1
  shift
  start_app "$@"
  if ! wait_for_window "$title"; then
    fail "$name" "no visible window titled '$title' within ${bound}s"
    app_log
    return 1
  fi
  win=$found
}
# The centre of each control in the window's client area (the same layout as on Linux).
src_copy=(39 29) src_paste=(117 29) src_clear=(197 29)
dest_copy=(387 29)
clean=(299 151) exit_btn=(299 207) web_box=(303 114)
click() { xdotool mousemove --window "$win" --sync "$1" "$2" click 1; }

# Copy: the Windows clipboard then holds exactly the expected text, and the X clipboard, read
# through Wine, the same text as X programs take it. The window drops a click that comes while
# a Clean still runs (on a busy machine even a short one), so Copy is clicked again until the
# clipboard shows the text or the bound passes; a Copy that succeeds also says Clean has ended.
copy_gives() { # copy_gives NAME X Y EXPECTED_WINDOWS_TEXT
  local name=$1 x=$2 y=$3 expected=$4
  copied() {
    local bound=3
    click "$x" "$y"
    wait_until windows_clipboard_holds "$expected"
  }
  if ! wait_until copied; then
    fail "$name" "expected:" "$(show_bytes "$expected")" "Windows clipboard:" "$(show_bytes "$work/now.win")"
    return 1
  fi
  # Wine gives X programs text with LF line ends.
  tr -d '\r' <"$expected" >"$work/expected.x"
  if ! wait_until x_clipboard_holds "$work/expected.x"; then
    fail "$name" "the X clipboard does not hold the text:" "$(show_bytes "$work/now.x")"
    return 1
  fi
  pass "$name"
}

# Paste into the Source, Clean, Copy of the Destination: the list the Linux command-line tool
# gives for the text the Windows clipboard held, each name followed by CR LF.
clean_gives() { # clean_gives NAME FILE [--web]
  local name=$1 file=$2
  shift 2
  if ! offer_clipboard "$file"; then
    fail "$name" "Wine did not carry the text to the Windows clipboard within ${bound}s"
    return 1
  fi
  click "${src_clear[@]}"
  click "${src_paste[@]}"
  click "${clean[@]}"
  "$linux_cli" "$@" <"$work/offered" >"$work/names"
  [[ -s $work/names ]] || fail "$name" "the Linux tool finds no names: the case tests nothing"
  with_crlf "$work/names" >"$work/want"
  copy_gives "$name" "${dest_copy[@]}" "$work/want"
}

if open_window "the installed window opens"; then
  eval "$(xdotool getwindowgeometry --shell "$win")" # WIDTH, HEIGHT
  if [[ $WIDTH == 594 && $HEIGHT == 281 ]]; then
    pass "the installed window opens with a client area of 594x281"
  else
    fail "the installed window opens with a client area of 594x281" "got ${WIDTH}x${HEIGHT}"
  fi

  printf '%s\r\n' \
    'Visit www.example.com, or mail me@host.example; see readme.md.' \
    'Mirrors:a.example;b.example,(c.example) "d.example" .e.example. f..example' \
    'Example.COM www.example.com café.example 例え.jp 192.168.0.1 The end.' >"$work/in1"
  cat "$here/../cli/data/sample.txt" >>"$work/in1"
  clean_gives "Paste, Clean and Copy give the Linux tool's names, each followed by CR LF" "$work/in1"

  click "${web_box[@]}"
  clean_gives "with Web names checked, the Linux tool's --web names, each followed by CR LF" \
    "$inputs/web.txt" --web
  if [[ -n $screenshot ]]; then
    import -window "$win" "$screenshot" 2>/dev/null && echo "window-under-wine: screenshot in $screenshot"
  fi
  click "${web_box[@]}"

  # An empty Source: the Error box, which Enter closes; the program goes on.
  click "${src_clear[@]}"
  click "${clean[@]}"
  if ! wait_for_window Error; then
    fail "Clean of an empty Source shows the Error box" "no visible window titled 'Error' within ${bound}s"
  else
    box=$found
    pass "Clean of an empty Source shows the Error box"
    xdotool mousemove --window "$box" --sync 20 5 key Return
    if wait_until no_window Error && running "$app_pid"; then
      pass "Enter closes the Error box and the program goes on"
    else
      fail "Enter closes the Error box and the program goes on"
    fi
  fi

  click "${exit_btn[@]}"
  if wait_until gone "$app_pid"; then
    pass "Exit ends the program"
  else
    fail "Exit ends the program" "still running after ${bound}s"
  fi
fi

# --- 4. A file named on the command line; the list saved with Ctrl+S --------------------------
printf 'from.example on the command line, from.example\r\nsecond.example caf\xc3\xa9 例え.jp\r\n' >"$work/start.txt"
printf 'from.example\r\nsecond.example\r\n' >"$work/want-saved"
if open_window "the window opens with a file named on the command line" "$(windows_path "$work/start.txt")"; then
  copy_gives "a file named on the command line opens in the Source" "${src_copy[@]}" "$work/start.txt"
  click "${clean[@]}"
  copy_gives "Clean lists the file's names" "${dest_copy[@]}" "$work/want-saved"
  click 460 150 # into the Destination area, which takes the focus: Ctrl+S saves it
  xdotool key --clearmodifiers ctrl+s
  if ! wait_for_window 'Save As'; then
    fail "Ctrl+S asks where to save the list" "no visible window titled 'Save As' within ${bound}s"
  else
    dialog=$found
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove --window "$dialog" --sync $((WIDTH / 2)) 5
    # The file-name box has the focus; a Windows edit box selects its text with Shift+Home.
    xdotool key --clearmodifiers End shift+Home
    xdotool type --delay 5 "$(windows_path "$work/saved.txt")"
    xdotool key --clearmodifiers Return
    saved() { [[ -f $work/saved.txt ]] && cmp -s "$work/saved.txt" "$work/want-saved"; }
    if wait_until saved; then
      pass "Ctrl+S saves the list, byte for byte (UTF-8, CR LF)"
    else
      fail "Ctrl+S saves the list, byte for byte (UTF-8, CR LF)" \
        "file: $([[ -f $work/saved.txt ]] && show_bytes "$work/saved.txt" || echo missing)"
    fi
  fi
  click "${exit_btn[@]}"
  wait_until gone "$app_pid" || fail "Exit ends the program after a save" "still running after ${bound}s"
fi

# --- 5. The uninstaller ------------------------------------------------------------------------
# It copies itself away and goes on from there, so what it leaves is waited for.
"$wine" "$install_dir/Uninstall.exe" /S >/dev/null 2>&1
uninstalled() {
  [[ ! -e $install_dir ]] && ! "$wine" reg query "$open_command" >/dev/null 2>&1 &&
    ! "$wine" reg query "$open_with" >/dev/null 2>&1
}
if wait_until uninstalled; then
  pass "the uninstaller removes the programs, their folder and the Open with entries"
else
  fail "the uninstaller removes the programs, their folder and the Open with entries" \
    "left: $(cd "$install_dir" 2>/dev/null && ls | tr '\n' ' ')" \
    "open command: $(registry_value "$open_command")"
fi

summary
((failed == 0))
