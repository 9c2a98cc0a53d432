#!/bin/sh
# The update client's window as a user meets it: started as the program
# starts it, on a real X server (Xvfb), over the item list a check left. The
# window "Live Update" is found with xdotool, shows the offered item, is
# photographed when a folder for pictures is given, and closed with its Close
# button; the program must then end with 0 and have shown no message.
#
# usage: client_window_journey.sh <program folder> <work folder> [<picture folder>]
# Ends with 77 (skipped) where xvfb-run or xdotool is missing.
set -eu

program_dir=$1
work=$2
pictures=${3:-}

for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${JOURNEY_UNDER_XVFB:-}" ]; then
    export JOURNEY_UNDER_XVFB=1
    # From the display number ctest gave this test (BRENVIK_XVFB_DISPLAY), so
    # that X tests started together do not race for one display.
    exec xvfb-run -a -n "${BRENVIK_XVFB_DISPLAY:-99}" -s '-screen 0 1280x1024x24' "$0" "$@"
fi

rm -rf "$work"
mkdir -p "$work/prog" "$work/appdata" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program_dir/LUBrenviktool" "$program_dir/LUBrenviktool.ini" "$program_dir/LUBrenviktool.lgf" "$work/prog/"

# The item list a check leaves beside the program: one maintenance update.
cp "$(dirname "$0")/offered_item.xml" "$work/prog/server.xml"

export BRENVIK_COMMON_APPDATA="$work/appdata"
export BRENVIK_MESSAGE_TRANSCRIPT=1
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb

run_window() {
    language=$1
    "$work/prog/LUBrenviktool" "DefLanguage=$language" >"$work/transcript-$language.txt" 2>&1 &
    client=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Live Update$' | head -n 1) || {
        echo "no window \"Live Update\" ($language)"; kill "$client" 2>/dev/null; cat "$work/transcript-$language.txt"; exit 1; }
    sleep 1
    if [ -n "$pictures" ] && command -v import >/dev/null 2>&1; then
        mkdir -p "$pictures"
        import -window root "$pictures/client-main-$language.png"
    fi
    # The Close button sits at the right end of the bottom row; a button
    # takes a press in the active window only, and there is no window manager.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowfocus --sync "$window"
    xdotool mousemove "$((X + WIDTH - 42))" "$((Y + HEIGHT - 14))" click 1
    status=0
    wait "$client" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "the client ended with $status ($language)"; cat "$work/transcript-$language.txt"; exit 1
    fi
    if [ -s "$work/transcript-$language.txt" ]; then
        echo "the client said something ($language):"; cat "$work/transcript-$language.txt"; exit 1
    fi
}

run_window en
run_window de
echo "journey passed"
