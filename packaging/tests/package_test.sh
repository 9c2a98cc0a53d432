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
# copyright file, the Debian changelog and the manual page are checked as
# Debian's policy asks for them, and the whole package by lintian, which
# must find no error. The installed programs must write nothing into the
# installed tree.
#
# With BRENVIK_PACKAGE_TEST_INSTALL=1, run as root on a machine that may be
# changed (CI's throwaway machine: .ci/run sets it), the package is also
# installed with apt-get as an administrator installs it: a changed conffile
# in /etc/brenviktool must survive a reinstall and an upgrade, both programs
# run as root and as a user the test makes without writing into the program
# folder, and after removal and purge nothing of the package is left in /usr
# and /etc. Elsewhere the test says that it skipped this.
#
# usage: package_test.sh <build folder> <work folder> [<picture folder>]
# BRENVIK_COPYRIGHT_NOTICE is the year and holder the copyright file must name.
# Ends with 77 (skipped) where a tool it needs is missing.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$2
pictures=${3:-}
app_id=org.example.Brenviktool
sizes="16 32 48 64 128 256"

for tool in cpack dpkg-deb dpkg-parsechangelog python3 file xmllint desktop-file-validate appstreamcli lintian \
    hardening-check xvfb-run openbox xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${PACKAGE_TEST_UNDER_XVFB:-}" ]; then
    export PACKAGE_TEST_UNDER_XVFB=1
    # xvfb-run -a gives up after Xvfb failed on ten display numbers and then
    # runs the test all the same, on a display without a server: its log
    # says why Xvfb failed, and the test checks its server first.
    export PACKAGE_TEST_XVFB_LOG="$work.xvfb.log"
    mkdir -p "$(dirname "$work")"
    rm -f "$PACKAGE_TEST_XVFB_LOG"
    # Its own range of display numbers (ctest gives each X test its own in
    # BRENVIK_XVFB_DISPLAY): two xvfb-run -a started at once from the same
    # number can end up on one display, with two window managers.
    exec xvfb-run -a -e "$PACKAGE_TEST_XVFB_LOG" -n "${BRENVIK_XVFB_DISPLAY:-170}" -s '-screen 0 1280x1024x24' \
        "$0" "$@"
fi

fail() {
    echo "package test: $*" >&2
    exit 1
}

if ! xprop -root >/dev/null 2>&1; then
    echo "xvfb-run's log:"
    cat "$PACKAGE_TEST_XVFB_LOG" 2>/dev/null || true
    fail "xvfb-run started no X server on $DISPLAY: Xvfb failed on every display number it tried"
fi

started=()
# What the machine part changed, undone when the test ends however it ends.
installed_package=
made_user=
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ -n "$installed_package" ]; then
        dpkg --purge brenviktool >/dev/null 2>&1 || true
    fi
    if [ -n "$made_user" ]; then
        userdel --force --remove "$made_user" >/dev/null 2>&1 || true
    fi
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
# Everything below /usr but the default settings, which an administrator
# edits in /etc/brenviktool: conffiles, which dpkg keeps through upgrades.
conffiles="/etc/brenviktool/Brenviktool.ini
/etc/brenviktool/LUBrenviktool.ini"
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' \
    | grep -v -x -e '\./' -e '\./usr/.*' -e '\./etc/' -e '\./etc/brenviktool/' \
          -e '\./etc/brenviktool/Brenviktool\.ini' -e '\./etc/brenviktool/LUBrenviktool\.ini' || true)
[ -z "$outside" ] || fail "files outside /usr and the settings in /etc/brenviktool: $outside"
[ "$(dpkg-deb -I "$deb" conffiles 2>/dev/null)" = "$conffiles" ] \
    || fail "the conffiles are not the two default settings files: $(dpkg-deb -I "$deb" conffiles 2>&1)"
# The long description as Debian shows it: lines below 80 columns, its
# paragraphs apart.
description=$(dpkg-deb -f "$deb" Description)
long_lines=$(tail -n +2 <<<"$description" | awk 'length($0) >= 80' || true)
[ -z "$long_lines" ] || fail "description lines of 80 columns or more: $long_lines"
grep -qx ' \.' <<<"$description" || fail "the description has no paragraphs: $description"

root=$work/root
dpkg-deb -x "$deb" "$root"
# The links from /usr into /etc are absolute, as Debian's policy asks; in
# the scratch root they are pointed at its own /etc, as they reach / on an
# installed machine.
for settings in Brenviktool.ini LUBrenviktool.ini; do
    link=$root/usr/lib/brenviktool/$settings
    [ "$(readlink "$link")" = "/etc/brenviktool/$settings" ] \
        || fail "$settings in the program folder does not link to /etc/brenviktool/$settings: $(readlink "$link")"
    ln -sfn "$root/etc/brenviktool/$settings" "$link"
done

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
    dtd img print templates filters help icons installed-folder.txt; do
    [ -e "$program_dir/$item" ] || fail "$item is missing from the program folder"
done
# The programs read their default settings through the links into
# /etc/brenviktool.
for settings in Brenviktool.ini LUBrenviktool.ini; do
    [ -L "$program_dir/$settings" ] || fail "$settings in the program folder is no link"
    [ "$(readlink -f "$program_dir/$settings")" = "$root/etc/brenviktool/$settings" ] \
        || fail "$settings links to $(readlink -f "$program_dir/$settings"), not /etc/brenviktool/$settings"
done
file -b "$program" | grep -q ', stripped$' || fail "the installed program is not stripped: $(file -b "$program")"
# Both programs read outside files and HTTP: built with Debian's hardening
# flags (position-independent, stack protection, checked C library calls,
# read-only relocations bound at start). Not the control-flow mark, which
# the linker sets only when every object carries it, the C library's start
# files too: Debian builds them without it.
# Only a build made with them (Release or RelWithDebInfo, BRENVIK_HARDENING
# on, as CMake says in BRENVIK_HARDENED_BUILD; run by hand: always).
if [ "${BRENVIK_HARDENED_BUILD:-1}" = 1 ]; then
    for binary in Brenviktool LUBrenviktool; do
        hardening-check --nocfprotection "$program_dir/$binary" >"$work/hardening-$binary.txt" 2>&1 \
            || { cat "$work/hardening-$binary.txt"; fail "$binary is not built hardened"; }
    done
else
    echo "package test: hardening not checked, this build is made without the flags (Debug or BRENVIK_HARDENING=OFF)"
fi

share=$root/usr/share

# --- Debian's documents: the copyright file and the changelog -----------

doc=$share/doc/brenviktool
copyright=$doc/copyright
[ -f "$copyright" ] && [ ! -L "$copyright" ] || fail "no copyright file /usr/share/doc/brenviktool/copyright"
# Machine-readable (DEP-5): a header paragraph with the format, and files
# paragraphs that each name the holder and a licence with its text.
python3 - "$copyright" "${BRENVIK_COPYRIGHT_NOTICE:?}" <<'PYTHON' || fail "the copyright file is not as DEP-5 asks"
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
# The manual page of the command on the PATH, which man reads without a
# warning.
manual=$share/man/man1/brenviktool.1.gz
[ -f "$manual" ] || fail "no manual page /usr/share/man/man1/brenviktool.1.gz"
gzip -t "$manual" || fail "the manual page is no gzip file"
if command -v man >/dev/null 2>&1; then
    manual_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
    [ -z "$manual_warnings" ] || fail "the manual page: $manual_warnings"
fi
# lintian on the whole package: no error, and none of the warnings about the
# documents above (the names of older and newer lintian releases are both
# listed).
lintian_status=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
[ "$lintian_status" -eq 0 ] || { cat "$work/lintian.log"; fail "lintian ended with $lintian_status (1: it found errors)"; }
findings=$(grep -E ': (no-copyright-file|copyright-file-compressed|copyright-file-is-symlink|copyright-without-copyright-notice|no-changelog|debian-changelog-file-missing|changelog-not-compressed-with-max-compression|package-contains-timestamped-gzip|syntax-error-in-debian-changelog|no-manual-page|binary-without-manpage|manpage-has-errors-from-man|relative-symlink|symlink-should-be-absolute|hardening-no-fortify-functions|hardening-no-bindnow|hardening-no-relro|hardening-no-pie)( |$)' "$work/lintian.log" || true)
[ -z "$findings" ] || fail "lintian: $findings"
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

# The display is this test's own: a window manager already there would be
# another test's, and openbox would not start beside it.
if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    fail "another window manager already manages $DISPLAY: $(xprop -root _NET_SUPPORTING_WM_CHECK)"
fi
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
started+=($openbox_pid)
# Ready once it says what it supports, activation among it (xdotool
# activates the windows through it).
openbox_ready() {
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'
}
for _ in $(seq 300); do
    openbox_ready && break
    kill -0 "$openbox_pid" 2>/dev/null || break
    sleep 0.1
done
if ! openbox_ready; then
    echo "openbox's log:"
    cat "$work/openbox.log"
    xprop -root >/dev/null 2>&1 || fail "openbox did not start: the X server $DISPLAY no longer answers"
    if kill -0 "$openbox_pid" 2>/dev/null; then
        fail "openbox did not start: it still runs (pid $openbox_pid) but announced no _NET_ACTIVE_WINDOW within 30 s"
    fi
    openbox_status=0
    wait "$openbox_pid" || openbox_status=$?
    fail "openbox did not start: it ended with $openbox_status"
fi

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

# expect_quiet_end PID LOG: the program must end with 0 and without a message.
expect_quiet_end() {
    local status=0
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || { cat "$2"; fail "$2: ended with $status"; }
    if [ -s "$2" ]; then
        cat "$2"
        fail "$2: the program said something"
    fi
}

# close_and_wait WINDOW PID LOG: Alt+F4 on the window, then the program must
# end with 0 and without a message.
close_and_wait() {
    xdotool windowactivate --sync "$1" key alt+F4
    expect_quiet_end "$2" "$3"
}

photograph() {
    if [ -n "$pictures" ] && command -v import >/dev/null 2>&1; then
        mkdir -p "$pictures"
        import -window root "$pictures/$1.png"
    fi
}

# exercise_programs NAME CONFIG LAUNCHER CLIENT [RUNNER...]: starts the
# payment tool through LAUNCHER (a path of the command the desktop entry
# names) and the update client CLIENT, each with RUNNER before it (who runs
# them), as a user who never ran them before whose config folder is CONFIG:
# the payment tool to its main window and Global Settings (the first start),
# the client's scheduled check, which leaves its status file, and the client
# over the item list a check left, to its window "Live Update". Each window is
# closed as a user closes it (Alt+F4); the logs are $work/NAME-*.log.
exercise_programs() {
    local name=$1 config=$2 launcher=$3 client=$4
    shift 4
    local tool main settings wm_class window

    "$@" "$launcher" >"$work/$name-brenviktool.log" 2>&1 &
    tool=$!
    started+=($tool)
    main=$(find_window "Ostrand Online Brenvik Tool") || fail "$name: no main window \"Ostrand Online Brenvik Tool\""
    settings=$(find_window "Global Settings") || fail "$name: no window \"Global Settings\" at the first start"
    wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
    [ "$wm_class" = "$(entry StartupWMClass)" ] \
        || fail "$name: the window class \"$wm_class\" is not StartupWMClass=$(entry StartupWMClass)"
    expect_icon "$main" "the main window"
    photograph "$name-brenviktool"
    xdotool windowactivate --sync "$settings" key alt+F4
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Global Settings$' >/dev/null || break
        sleep 0.1
    done
    close_and_wait "$main" "$tool" "$work/$name-brenviktool.log"
    [ -f "$config/Brenviktool.ini" ] || fail "$name: no settings file $config/Brenviktool.ini"

    "$@" "$client" Check Quiet >"$work/$name-check.log" 2>&1 &
    expect_quiet_end $! "$work/$name-check.log"
    [ -f "$config/server.txt" ] || fail "$name: the check left no status file in $config"

    cp "$source_dir/liveupdate/tests/offered_item.xml" "$config/server.xml"
    chown --reference="$config" "$config/server.xml"
    "$@" "$client" DefLanguage=en >"$work/$name-LUBrenviktool.log" 2>&1 &
    tool=$!
    started+=($tool)
    window=$(find_window "Live Update") || fail "$name: no window \"Live Update\""
    expect_icon "$window" "the update client's window"
    photograph "$name-LUBrenviktool"
    close_and_wait "$window" "$tool" "$work/$name-LUBrenviktool.log"
}

# The scratch root's programs, the payment tool through the launcher on the
# PATH, as the desktop entry runs it.
find "$root" | sort >"$work/root-before.txt"
exercise_programs scratch "$work/appdata/Brenvik Tool/config" "$(entry Exec)" "$program_dir/LUBrenviktool" \
    env PATH="$root/usr/bin:$PATH"
# Started through the link, it took the installed folder as its own.
grep -qF "DTDDir=$program_dir/dtd" "$work/appdata/Brenvik Tool/config/Brenviktool.ini" \
    || fail "the user's settings do not point at the installed program folder $program_dir"
find "$root" | sort >"$work/root-after.txt"
written=$(comm -13 "$work/root-before.txt" "$work/root-after.txt")
[ -z "$written" ] || fail "the installed programs wrote into the installed tree: $written"

# --- The package installed on this machine -----------------------------

# apt_get ARGUMENTS...: apt-get as an administrator runs it, without
# questions; a changed conffile is kept (dpkg would only ask when the package
# changed it too).
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=300 \
        -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "$@" \
        </dev/null >>"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get $* failed"; }
}

# expect_trust_store WHEN: the administrator's change of the client's
# default settings is still there.
expect_trust_store() {
    grep -q '^PKCSTrustStore=trust\.pem' /etc/brenviktool/LUBrenviktool.ini \
        || fail "the change of /etc/brenviktool/LUBrenviktool.ini is lost $1"
    ls /etc/brenviktool/*.dpkg-* >/dev/null 2>&1 && fail "dpkg left $(ls /etc/brenviktool/*.dpkg-*) $1"
    return 0
}

# expect_program_folder WHO: the installed program folder holds exactly the
# package's files.
expect_program_folder() {
    local extra
    extra=$(comm -13 <(dpkg -L brenviktool | grep '^/usr/lib/brenviktool' | sort) \
                     <(find /usr/lib/brenviktool | sort))
    [ -z "$extra" ] || fail "$1 wrote into the program folder: $extra"
}

install_on_this_machine() {
    local tool
    for tool in apt-get dpkg-query useradd userdel runuser; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped installing the package: $tool is missing"; return; }
    done
    if dpkg-query -W -f='${Status}' brenviktool 2>/dev/null | grep -q 'installed'; then
        fail "brenviktool is installed on this machine already; the test would change it"
    fi
    [ ! -e /etc/brenviktool ] && [ ! -e /usr/lib/brenviktool ] \
        || fail "/etc/brenviktool or /usr/lib/brenviktool is there without the package"

    # What of the package's folders (/usr/share/icons/..., /etc) was there
    # before, and may stay.
    dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's|/$||' | grep . | sort -u >"$work/package-paths.txt"
    while read -r path; do
        [ -e "$path" ] && echo "$path"
    done <"$work/package-paths.txt" >"$work/there-before.txt" || true

    installed_package=1
    apt_get install --no-install-recommends "$deb"
    [ "$(dpkg-query -W -f='${Conffiles}' brenviktool | awk 'NF { print $1 }')" = "$conffiles" ] \
        || fail "dpkg does not hold the default settings as conffiles: $(dpkg-query -W -f='${Conffiles}' brenviktool)"
    [ "$(readlink -f /usr/lib/brenviktool/LUBrenviktool.ini)" = /etc/brenviktool/LUBrenviktool.ini ] \
        || fail "the installed client reads no /etc/brenviktool/LUBrenviktool.ini"

    # The administrator names the trust store, as docs/administration.md tells him; a
    # reinstall and an upgrade keep it without asking.
    sed -i 's/^PKCSTrustStore=[^\r]*/PKCSTrustStore=trust.pem/' /etc/brenviktool/LUBrenviktool.ini
    expect_trust_store "after the edit"
    apt_get install --reinstall --no-install-recommends "$deb"
    expect_trust_store "after a reinstall"
    local version upgrade=$work/upgrade
    version=$(dpkg-deb -f "$deb" Version)
    rm -rf "$upgrade"
    dpkg-deb -R "$deb" "$upgrade"
    sed -i "s/^Version: .*/Version: $version+upgrade1/" "$upgrade/DEBIAN/control"
    dpkg-deb --root-owner-group -b "$upgrade" "$work/upgrade.deb" >/dev/null
    apt_get install --no-install-recommends "$work/upgrade.deb"
    [ "$(dpkg-query -W -f='${Version}' brenviktool)" = "$version+upgrade1" ] || fail "the upgrade was not installed"
    expect_trust_store "after an upgrade"

    # Root and a new user run both programs with their own folders: what
    # they write goes below their homes, nothing into the program folder.
    # Each has the private runtime folder a login session gives.
    local root_home=$work/root-home
    mkdir -p "$root_home" "$work/root-runtime"
    chmod 700 "$work/root-runtime"
    exercise_programs root "$root_home/.local/share/Brenvik Tool/config" /usr/bin/brenviktool \
        /usr/lib/brenviktool/LUBrenviktool \
        env -u BRENVIK_COMMON_APPDATA -u BRENVIK_COMMON_DOCUMENTS -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
        HOME="$root_home" XDG_RUNTIME_DIR="$work/root-runtime"
    expect_program_folder root
    grep -q "^PKCSTrustStore=/etc/brenviktool/trust\.pem" "$root_home/.local/share/Brenvik Tool/config/LUBrenviktool.ini" \
        || fail "the administrator's trust store did not reach a new user's settings"

    made_user=brenvik-test-$$
    useradd --create-home --shell /bin/sh "$made_user"
    local user_home
    user_home=$(getent passwd "$made_user" | cut -d: -f6)
    install -o "$made_user" -m 600 "$XAUTHORITY" "$user_home/.Xauthority"
    install -d -o "$made_user" -m 700 "$user_home/runtime"
    exercise_programs user "$user_home/.local/share/Brenvik Tool/config" /usr/bin/brenviktool \
        /usr/lib/brenviktool/LUBrenviktool \
        runuser -u "$made_user" -- env -i HOME="$user_home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
        XAUTHORITY="$user_home/.Xauthority" XDG_RUNTIME_DIR="$user_home/runtime" QT_QPA_PLATFORM=xcb \
        LC_ALL=C.UTF-8 BRENVIK_MESSAGE_TRANSCRIPT=1
    expect_program_folder "a user"
    # --force: a session process of the user may still be ending.
    userdel --force --remove "$made_user" 2>/dev/null || true
    ! getent passwd "$made_user" >/dev/null || fail "the user $made_user could not be removed"
    made_user=

    # Removal takes the program folder whole and keeps the administrator's
    # settings; purge takes them too.
    apt_get remove brenviktool
    [ ! -e /usr/lib/brenviktool ] || fail "apt-get remove left /usr/lib/brenviktool: $(find /usr/lib/brenviktool)"
    expect_trust_store "after apt-get remove"
    apt_get purge brenviktool
    installed_package=
    grep -q 'not empty so not removed' "$work/apt.log" && fail "dpkg left a folder: $(grep 'not empty' "$work/apt.log")"
    local left
    left=$(while read -r path; do
               if [ -e "$path" ] || [ -L "$path" ]; then
                   grep -qxF "$path" "$work/there-before.txt" && [ -d "$path" ] && [ ! -L "$path" ] || echo "$path"
               fi
           done <"$work/package-paths.txt")
    [ -z "$left" ] || fail "the purged package left: $left"
    echo "the package installed, reinstalled, upgraded, run by root and a user, removed and purged"
}

if [ "${BRENVIK_PACKAGE_TEST_INSTALL:-}" != 1 ]; then
    echo "skipped installing the package on this machine: BRENVIK_PACKAGE_TEST_INSTALL=1 allows it (CI sets it)"
elif [ "$(id -u)" -ne 0 ]; then
    echo "skipped installing the package on this machine: that needs root"
else
    install_on_this_machine
fi

echo "package test passed"
