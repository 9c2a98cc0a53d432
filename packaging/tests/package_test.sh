#!/usr/bin/env bash
# The Debian package as a user's machine meets it: made by CPack from the
# build, unpacked into a scratch root (dpkg-deb -x, so the machine running
# the test is not changed), its files checked in their places, the desktop
# entry and the AppStream metadata validated, and both installed programs
# started under Xvfb with openbox: the payment tool through the launcher on
# the PATH to its main window, the update client to its window "Live
# Update". Each window must carry the icon and, for the payment tool, the
# window class the desktop entry names; each is closed as a user closes it
# (Alt+F4) and its program must end with 0 and have shown no message. The
# copyright file and the Debian changelog are checked as Debian's policy
# asks for them, and by lintian where it is installed.
#
# usage: package_test.sh <build folder> <work folder> [<picture folder>]
# BRENVIK_COPYRIGHT_HOLDER names the holder the copyright file must name.
# Ends with 77 (skipped) where a tool it needs is missing.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$2
pictures=${3:-}
app_id=org.example.Brenviktool
sizes="16 32 48 64 128 256"

for tool in cpack dpkg-deb dpkg-parsechangelog python3 file xmllint desktop-file-validate appstreamcli xvfb-run openbox xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${PACKAGE_TEST_UNDER_XVFB:-}" ]; then
    export PACKAGE_TEST_UNDER_XVFB=1
    exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

fail() {
    echo "package test: $*" >&2
    exit 1
}

started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work"/{package,appdata,documents,home,runtime}
chmod 700 "$work/runtime"

# --- The package ----------------------------------------------------------

cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one .deb in $work/package"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = brenviktool ] || fail "the package is not called brenviktool"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libqt6network6 libxml2 libxslt1.1 libssl3 libminizip1; do
    grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# Everything below /usr, nothing the package would leave behind elsewhere.
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

root=$work/root
dpkg-deb -x "$deb" "$root"

# --- The files' places -------------------------------------------------

launcher=$root/usr/bin/brenviktool
[ -L "$launcher" ] || fail "no launcher link /usr/bin/brenviktool"
case "$(readlink "$launcher")" in
    /*) fail "the launcher points at an absolute path: $(readlink "$launcher")" ;;
esac
program=$(readlink -f "$launcher")
program_dir=$(dirname "$program")
case "$program_dir" in
    "$root"/usr/lib/*) ;;
    *) fail "the program folder is not below /usr/lib: $program_dir" ;;
esac
[ "$(basename "$program")" = Brenviktool ] && [ -x "$program" ] || fail "the launcher does not reach Brenviktool"
for item in LUBrenviktool Brenviktool.ini LUBrenviktool.ini Brenviktool.lgf LUBrenviktool.lgf \
    dtd img print templates filters help icons; do
    [ -e "$program_dir/$item" ] || fail "$item is missing from the program folder"
done
file -b "$program" | grep -q ', stripped$' || fail "the installed program is not stripped: $(file -b "$program")"

share=$root/usr/share

# --- Debian's documents: the copyright file and the changelog -----------

doc=$share/doc/brenviktool
copyright=$doc/copyright
[ -f "$copyright" ] && [ ! -L "$copyright" ] || fail "no copyright file /usr/share/doc/brenviktool/copyright"
# Machine-readable (DEP-5): a header paragraph with the format, and files
# paragraphs that each name the holder and a licence with its text.
python3 - "$copyright" "${BRENVIK_COPYRIGHT_HOLDER:?}" <<'PYTHON' || fail "the copyright file is not as DEP-5 asks"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
paragraphs = [p for p in re.split(r"\n[ \t]*\n", text.strip("\n"))]
def fields(paragraph):
    result, name = {}, None
    for line in paragraph.split("\n"):
        if line[:1] in (" ", "\t"):
            assert name, "a continuation line opens the paragraph"
            result[name] += "\n" + line.strip()
            continue
        name, colon, value = line.partition(":")
        assert colon and re.fullmatch(r"[!-9;-~]+", name), "not a field: " + line
        assert name not in result, "field twice: " + name
        result[name] = value.strip()
    return result
header, *files = [fields(p) for p in paragraphs]
assert header.get("Format") == "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", header
assert files and all("Files" in f for f in files), "no files paragraph"
assert files[0]["Files"] == "*", "the first files paragraph does not cover every file"
for f in files:
    assert f.get("Copyright") == sys.argv[2], "Copyright: %r" % f.get("Copyright")
    short, _, licence_text = f.get("License", "").partition("\n")
    assert short and licence_text.strip(), "a licence without its text"
PYTHON
changelog=$doc/changelog.Debian.gz
[ -f "$changelog" ] || fail "no changelog /usr/share/doc/brenviktool/changelog.Debian.gz"
gzip -t "$changelog" || fail "the changelog is no gzip file"
# gzip -9n: no file name (flags 00), no time stamp, best compression (02).
gzip_header=$(od -A n -t x1 -N 10 "$changelog" | tr -d ' \n')
[ "${gzip_header:6:10}" = 0000000000 ] && [ "${gzip_header:16:2}" = 02 ] \
    || fail "the changelog is not compressed with gzip -9n: header $gzip_header"
changelog_version=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] \
    || fail "the changelog's last entry is $changelog_version, the package $(dpkg-deb -f "$deb" Version)"
# Only lintian's findings about these two files count here; the names of
# older and newer lintian releases are both listed.
if command -v lintian >/dev/null 2>&1; then
    findings=$(lintian "$deb" 2>&1 | grep -E ': (no-copyright-file|copyright-file-compressed|copyright-file-is-symlink|no-changelog|debian-changelog-file-missing|changelog-not-compressed-with-max-compression|package-contains-timestamped-gzip|syntax-error-in-debian-changelog)( |$)' || true)
    [ -z "$findings" ] || fail "lintian: $findings"
fi
desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
for size in $sizes; do
    icon=$share/icons/hicolor/${size}x$size/apps/$app_id.png
    [ -f "$icon" ] || fail "no icon ${size}x$size"
    file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" \
        || fail "icon ${size}x$size is $(file -b "$icon")"
done
svg=$share/icons/hicolor/scalable/apps/$app_id.svg
[ "$(xmllint --xpath 'local-name(/*)' "$svg")" = svg ] || fail "the scalable icon is no SVG"

# --- The desktop entry and the metadata ----------------------------------

desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ -x "$root/usr/bin/$(entry Exec)" ] || fail "Exec=$(entry Exec) is not a program in /usr/bin"
[ "$(entry Icon)" = "$app_id" ] || fail "Icon=$(entry Icon) is not the installed icon"
[ "$(entry Categories)" = "Office;Finance;" ] || fail "Categories=$(entry Categories)"
for language in de fr; do
    for key in Name GenericName Comment; do
        grep -q "^$key\[$language\]=." "$desktop" || fail "no $key[$language] in the desktop entry"
    done
done
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metadata"
launchable=$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$metainfo")
[ "$launchable" = "$app_id.desktop" ] || fail "the metadata launch $launchable"

# --- The installed programs under a window manager ---------------------

export BRENVIK_COMMON_APPDATA=$work/appdata BRENVIK_COMMON_DOCUMENTS=$work/documents
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export BRENVIK_MESSAGE_TRANSCRIPT=1 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset SESSION_MANAGER XDG_CURRENT_DESKTOP DESKTOP_SESSION

openbox --sm-disable >"$work/openbox.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# find_window NAME: the id of the visible window named exactly NAME.
find_window() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# expect_icon WINDOW WHAT: the window carries the icon in the sizes a
# desktop shows (Qt hands the window manager up to 128 pixels).
expect_icon() {
    local icons size
    icons=$(xprop -id "$1" _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' || true)
    for size in 16 32 48 64 128; do
        grep -q "Icon ($size x $size)" <<<"$icons" || fail "$2 has no ${size}x$size window icon"
    done
}

# close_and_wait WINDOW PID WHAT: Alt+F4 on the window, then the program
# must end with 0 and without a message.
close_and_wait() {
    xdotool windowactivate --sync "$1" key alt+F4
    local status=0
    wait "$2" || status=$?
    [ "$status" -eq 0 ] || { cat "$work/$3.log"; fail "$3 ended with $status"; }
    if [ -s "$work/$3.log" ]; then
        cat "$work/$3.log"
        fail "$3 said something"
    fi
}

photograph() {
    if [ -n "$pictures" ] && command -v import >/dev/null 2>&1; then
        mkdir -p "$pictures"
        import -window root "$pictures/$1.png"
    fi
}

# The launcher on the PATH, as the desktop entry runs it. At the first start
# Global Settings opens over the main window.
PATH="$root/usr/bin:$PATH" "$(entry Exec)" >"$work/brenviktool.log" 2>&1 &
tool=$!
started+=($tool)
main=$(find_window "Ostrand Online Brenvik Tool") || fail "no main window \"Ostrand Online Brenvik Tool\""
settings=$(find_window "Global Settings") || fail "no window \"Global Settings\" at the first start"
wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
[ "$wm_class" = "$(entry StartupWMClass)" ] \
    || fail "the window class \"$wm_class\" is not StartupWMClass=$(entry StartupWMClass)"
expect_icon "$main" "the main window"
photograph brenviktool
xdotool windowactivate --sync "$settings" key alt+F4
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Global Settings$' >/dev/null || break
    sleep 0.1
done
close_and_wait "$main" "$tool" brenviktool
# Started through the link, it took the installed folder as its own.
grep -qF "DTDDir=$program_dir/dtd" "$work/appdata/Brenvik Tool/config/Brenviktool.ini" \
    || fail "the user's settings do not point at the installed program folder $program_dir"

# The update client in its folder, over the item list a check left there.
cp "$source_dir/liveupdate/tests/offered_item.xml" "$program_dir/server.xml"
"$program_dir/LUBrenviktool" DefLanguage=en >"$work/LUBrenviktool.log" 2>&1 &
client=$!
started+=($client)
window=$(find_window "Live Update") || fail "no window \"Live Update\""
expect_icon "$window" "the update client's window"
photograph LUBrenviktool
close_and_wait "$window" "$client" LUBrenviktool

echo "package test passed"
