# Helpers of scripts/journey: steps and their record, waiting for windows,
# and driving them with xdotool. Sourced, not run.

# Set by the journey before the first step.
: "${OUT:?}" "${ROOT:?}"

STEP="setting up"
SHOT_COUNT=0

# Ends the journey, naming the step that failed, with a picture of the screen
# as it was.
fail() {
    echo "journey: step \"$STEP\" failed: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$OUT/failed.png" 2>/dev/null || true
        echo "journey: the screen at the failure is $OUT/failed.png" >&2
    fi
    record "FAILED in step \"$STEP\": $*"
    exit 1
}

record() {
    printf '%s\n' "$*" >>"$OUT/steps.txt"
}

step() {
    STEP=$1
    echo "journey: $STEP" >&2
    record ""
    record "== $STEP"
}

# shot NAME TEXT: a picture of the whole screen as NN-NAME.png, and the line
# telling what it must show.
shot() {
    local name=$1
    shift
    sleep 0.3
    SHOT_COUNT=$((SHOT_COUNT + 1))
    local file
    file=$(printf '%02d-%s.png' "$SHOT_COUNT" "$name")
    import -window root "$OUT/$file" || fail "no screenshot $file"
    record "$file: $*"
}

# check TEXT COMMAND...: runs a check of the files; its outcome goes into the
# record, and a failed check ends the journey.
check() {
    local text=$1
    shift
    if "$@"; then
        record "check passed: $text"
    else
        fail "check failed: $text"
    fi
}

# until_true SECONDS WHAT COMMAND...: polls until the command succeeds.
until_true() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds}s waiting for $what"
        sleep 0.2
    done
}

# The dictionary's text for KEY in the journey's language (data/lang/<FILE>).
text_of() {
    local file=$1 key=$2 column
    case "$JOURNEY_LANGUAGE" in
        de) column=3 ;;
        fr) column=4 ;;
        *) column=2 ;;
    esac
    local found
    found=$(awk -F'\t' -v key="$key" -v col="$column" '$1 == key { print $col; exit }' "$ROOT/data/lang/$file")
    [ -n "$found" ] || fail "no text for $key in data/lang/$file"
    printf '%s' "$found"
}

tool_text() { text_of Brenviktool.txt "$1"; }

# The lower-case letter after "&" in a caption.
accelerator() {
    local caption=$1
    local after=${caption#*&}
    printf '%s' "${after:0:1}" | tr '[:upper:]' '[:lower:]'
}

# Regular expression that matches TEXT exactly.
exactly() {
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|/]/\\&/g')"
}

# The visible windows of process PID whose name matches REGEX, one id a line.
windows_of() {
    xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null || true
}

# wait_window PID REGEX [EXCLUDED_ID]: waits for a visible window of PID whose
# name matches and that is not EXCLUDED_ID; prints its id.
wait_window() {
    local pid=$1 regex=$2 excluded=${3:-} deadline=$((SECONDS + ${WAIT_SECONDS:-30})) id
    while :; do
        for id in $(windows_of "$pid" "$regex"); do
            if [ "$id" != "$excluded" ]; then
                printf '%s' "$id"
                return 0
            fi
        done
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for a window named $regex"
        kill -0 "$pid" 2>/dev/null || fail "the program (pid $pid) ended while waiting for $regex"
        sleep 0.2
    done
}

window_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'
}

wait_gone() {
    until_true "${WAIT_SECONDS:-30}" "window $1 to close" window_gone "$1"
}

window_name_is() {
    [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}

wait_name() {
    until_true "${WAIT_SECONDS:-30}" "the caption \"$2\"" window_name_is "$1" "$2"
}

# Brings a window to the front and gives it the keyboard.
activate() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
    sleep 0.3
}

# click WINDOW X Y: a left click at a point of the window's client area.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.4
}

# drag WINDOW X1 Y1 X2 Y2: presses the left button at one point of the
# window and lets it go at another.
drag() {
    xdotool mousemove --window "$1" "$2" "$3" mousedown 1
    sleep 0.3
    xdotool mousemove --window "$1" "$(( ($2 + $4) / 2 ))" "$(( ($3 + $5) / 2 ))"
    sleep 0.2
    xdotool mousemove --window "$1" "$4" "$5"
    sleep 0.3
    xdotool mouseup 1
    sleep 0.4
}

keys() {
    xdotool key --delay 80 "$@"
    sleep 0.3
}

type_text() {
    xdotool type --delay 40 -- "$1"
    sleep 0.3
}
