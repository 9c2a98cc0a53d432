#!/usr/bin/env python3
"""Walks the payment tool by keyboard under the Orca screen reader and checks
what Orca says at each step.

    orca_journey.py PROGRAM_DIR OUT_DIR [--explore KEY...]

Runs on the X display of $DISPLAY in a D-Bus session whose accessibility bus
is up (testsupport/run-orca-journey starts both). It starts openbox, then
Orca with its debug file (a silent speech server, braille off: Orca writes
every line it would speak, "SPEECH OUTPUT: '...'", which is what is checked), then
the payment tool on a setup of its own in OUT_DIR, and presses keys as a
person does, waiting after each step for the lines Orca says, never for a
fixed time. Every line Orca said is kept in OUT_DIR/spoken.txt, Orca's whole
log in OUT_DIR/orca-debug.txt. Exits 1 at the first step whose lines do not
come, naming the step, the line awaited and what Orca said instead.

With --explore it presses the KEYs (xdotool names) one by one and prints
what Orca says after each, for a person finding out what a step says.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

# How long a step may take on a busy machine before it counts as failed.
STEP_SECONDS = 60
# A key is held as long as a person holds it, and keys follow each other
# at a person's pace.
HOLD_SECONDS = 0.1
BETWEEN_KEYS_SECONDS = 0.25

TITLE = "Ostrand Online Brenvik Tool"
SENDER = "Orca Sender Ltd"
ACCOUNT = "12345678"
HOLDER = "Orca Holder"

# Orca as installed, with three changes: a speech server that says nothing
# (Orca still writes every line it would speak to its debug file, and with
# speech on it speaks its messages too; the speech dispatcher would hang
# without a sound device), keys answered late as a busy reader answers
# them, and its debug file written line by line (Orca buffers it, so a line
# would reach the file only kilobytes later).
ORCA_LAUNCHER = """
import builtins, runpy, sys, types
from orca import settings, speechserver

class SilentServer(speechserver.SpeechServer):
    @staticmethod
    def getFactoryName():
        return "silent"
    @staticmethod
    def getSpeechServers():
        return [SilentServer.server]
    @staticmethod
    def getSpeechServer(info=None):
        return SilentServer.server
    def getInfo(self):
        return ["silent", "silent"]
    def getVoiceFamilies(self):
        return []

SilentServer.server = SilentServer()
module = types.ModuleType("orca_silent_speech")
module.SpeechServer = SilentServer
sys.modules["orca_silent_speech"] = module
settings.speechServerFactory = "orca_silent_speech"
settings.speechFactoryModules = ["orca_silent_speech"]

# A screen reader busy speaking answers a key late: Qt's bridge waits 100 ms
# for the answer and then replays the key by itself (docs/screen-reader.md,
# the menus). Orca answers each key after 150 ms here, as a busy one does.
import time
from orca import event_manager
_process_key = event_manager.EventManager._processKeyboardEvent
def busy_reader(self, event):
    time.sleep(0.15)
    return _process_key(self, event)
event_manager.EventManager._processKeyboardEvent = busy_reader

path = sys.argv[sys.argv.index('--debug-file') + 1]
_open = builtins.open
def line_buffered(file, mode='r', *args, **kwargs):
    if file == path and 'w' in mode:
        return _open(file, mode, buffering=1)
    return _open(file, mode, *args, **kwargs)
builtins.open = line_buffered
sys.argv[0] = '/usr/bin/orca'
runpy.run_path('/usr/bin/orca', run_name='__main__')
"""


class StepFailed(Exception):
    pass


class Processes:
    """What the walk started, stopped in reverse order at its end."""

    def __init__(self):
        self.started = []

    def start(self, args, log, env=None):
        process = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, env=env,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        self.started.append(process)
        return process

    def stop(self):
        for process in reversed(self.started):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
        deadline = time.monotonic() + 10
        for process in reversed(self.started):
            try:
                process.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise StepFailed(f"{what} did not come within {seconds} s")
        time.sleep(0.05)


class Orca:
    """Orca's debug file, read as it grows."""

    # The line ends with the voice Orca would use: "SPEECH OUTPUT: 'text'
    # {'established': False}", a message's in brackets.
    SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?\[?\{[^{}]*\}\]?$")

    def __init__(self, path, transcript):
        self.path = path
        self.offset = 0
        self.spoken = []  # every line said so far
        self.checked = 0  # the lines a step has looked at already
        self.transcript = transcript
        self.log = []

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as file:
                file.seek(self.offset)
                text = file.read()
        except FileNotFoundError:
            return
        # A line still being written waits for the next read.
        end = text.rfind("\n") + 1
        self.offset += len(text[:end].encode("utf-8", errors="replace"))
        for line in text[:end].splitlines():
            self.log.append(line)
            match = self.SPOKEN.search(line)
            if match:
                self.spoken.append(match.group(1).strip())
                self.transcript.write(match.group(1).strip() + "\n")
                self.transcript.flush()

    def logged(self, text):
        self.read()
        return any(text in line for line in self.log)

    def says(self, pattern, step):
        """Waits until Orca says a line matching `pattern` (after the lines
        an earlier step matched) and answers it."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + STEP_SECONDS
        while True:
            self.read()
            for index in range(self.checked, len(self.spoken)):
                if expression.search(self.spoken[index]):
                    self.checked = index + 1
                    return self.spoken[index]
            if time.monotonic() > deadline:
                heard = self.spoken[self.checked:] or ["(nothing)"]
                raise StepFailed(f"{step}: Orca did not say /{pattern}/; it said:\n  " + "\n  ".join(heard))
            time.sleep(0.05)

    def news(self, settle):
        """What Orca said since the last call, once it has been quiet for
        `settle` seconds (only for exploring)."""
        quiet_since = time.monotonic()
        count = len(self.spoken)
        while time.monotonic() - quiet_since < settle:
            time.sleep(0.05)
            self.read()
            if len(self.spoken) != count:
                count = len(self.spoken)
                quiet_since = time.monotonic()
        lines = self.spoken[self.checked:]
        self.checked = len(self.spoken)
        return lines


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def press(combo):
    """Presses a key or a combination (xdotool names joined by "+") as a
    person does: the modifiers first, the key held, released in reverse."""
    keys = combo.split("+")
    for key in keys:
        xdotool("keydown", key)
    time.sleep(HOLD_SECONDS)
    for key in reversed(keys):
        xdotool("keyup", key)
    time.sleep(BETWEEN_KEYS_SECONDS)


def type_text(text):
    xdotool("type", "--delay", "120", text)


def setup(program_dir, out_dir):
    """A fresh setup of the payment tool in out_dir: a copy of the program
    folder whose default settings already name the sender and a deposit
    account (so that Global Settings does not open by itself), and the
    folders of its own."""
    setup_dir = os.path.join(out_dir, "setup")
    shutil.rmtree(setup_dir, ignore_errors=True)
    program = os.path.join(setup_dir, "program")
    os.makedirs(program)
    for item in ("Brenviktool", "Brenviktool.ini", "Brenviktool.lgf", "dtd", "filters", "help", "icons", "img",
                 "print", "templates"):
        source = os.path.join(program_dir, item)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(program, item), symlinks=True)
        elif os.path.exists(source):
            shutil.copy2(source, program)
    ini = os.path.join(program, "Brenviktool.ini")
    with open(ini, encoding="utf-8", newline="") as file:
        settings = file.read()
    settings = settings.replace("SenderName=", "SenderName=" + SENDER, 1)
    settings = settings.replace("Language=en", "Language=en", 1)
    settings += f"\r\n[DepAccounts]\r\n{ACCOUNT}={HOLDER}\r\n"
    with open(ini, "w", encoding="utf-8", newline="") as file:
        file.write(settings)
    env = dict(os.environ)
    for name in ("appdata", "documents", "home", "config", "cache", "data", "tmp"):
        os.makedirs(os.path.join(setup_dir, name))
    env.update({
        "BRENVIK_COMMON_APPDATA": os.path.join(setup_dir, "appdata"),
        "BRENVIK_COMMON_DOCUMENTS": os.path.join(setup_dir, "documents"),
        "HOME": os.path.join(setup_dir, "home"),
        "XDG_CONFIG_HOME": os.path.join(setup_dir, "config"),
        "XDG_CACHE_HOME": os.path.join(setup_dir, "cache"),
        "XDG_DATA_HOME": os.path.join(setup_dir, "data"),
        "TMPDIR": os.path.join(setup_dir, "tmp"),
        "QT_QPA_PLATFORM": "xcb",
        "LC_ALL": "C.UTF-8",
        "LANG": "C.UTF-8",
    })
    # Qt switches its bridge on because Orca asks the desktop for
    # accessibility, as it does on a user's desktop.
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    return program, env


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def start_desktop(processes, out_dir):
    processes.start(["openbox", "--sm-disable"], open(os.path.join(out_dir, "openbox.log"), "w"))

    def wm_ready():
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
        return "window id" in result.stdout

    until(wm_ready, STEP_SECONDS, "openbox")
    debug_file = os.path.join(out_dir, "orca-debug.txt")
    if os.path.exists(debug_file):
        os.remove(debug_file)
    prefs = fresh_folder(os.path.join(out_dir, "orca-prefs"))
    launcher = os.path.join(out_dir, "orca-launcher.py")
    with open(launcher, "w", encoding="utf-8") as file:
        file.write(ORCA_LAUNCHER)
    # Orca's own files (gsettings' cache, its prefs) stay in the walk's folder.
    orca_env = dict(os.environ, HOME=fresh_folder(os.path.join(out_dir, "orca-home")))
    processes.start(["/usr/bin/python3", launcher, "--disable", "braille",
                     "--disable", "braille-monitor", "--user-prefs", prefs, "--debug-file", debug_file],
                    open(os.path.join(out_dir, "orca.log"), "w"), env=orca_env)
    orca = Orca(debug_file, open(os.path.join(out_dir, "spoken.txt"), "w", encoding="utf-8"))
    until(lambda: orca.logged("ORCA: Startup complete"), STEP_SECONDS, "Orca's start")
    return orca


def explore(orca, keys):
    print("start | " + " / ".join(orca.news(2.0)))
    for key in keys:
        if key.startswith("type:"):
            type_text(key[5:])
        else:
            press(key)
        print(f"{key} | " + " / ".join(orca.news(1.5)))
        sys.stdout.flush()


def main():
    program_dir, out_dir = sys.argv[1], sys.argv[2]
    explore_keys = sys.argv[sys.argv.index("--explore") + 1:] if "--explore" in sys.argv else None
    os.makedirs(out_dir, exist_ok=True)
    processes = Processes()
    try:
        orca = start_desktop(processes, out_dir)
        program, env = setup(program_dir, out_dir)
        processes.start([os.path.join(program, "Brenviktool")], open(os.path.join(out_dir, "program.log"), "w"),
                        env=env)
        if explore_keys is not None:
            explore(orca, explore_keys)
            return 0
        walk(orca)
        print(f"orca journey: every step was read as expected ({len(orca.spoken)} lines in spoken.txt)")
        return 0
    except StepFailed as failure:
        print(f"orca journey FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        processes.stop()


# The walk: each step is the key a person presses and the lines Orca says
# then, in order (regular expressions, each matched against one whole line
# Orca said; key echoes and other lines between them do not matter).
# docs/screen-reader.md describes the same walk for a person.
WALK = [
    ("the main window", [], [rf"^{TITLE} frame\.$", r"^New batch push button\.$"]),
    ("a new batch", ["ctrl+n"], [r"^Batch payment reference: text\.$"]),
    ("the sender", ["Tab"], [r"^Name of sender: text\.$", rf"^{SENDER} selected\.$"]),
    ("the deposit account and its value", ["Tab"],
     [r"^Deposit account: combo box\.$", rf"^{ACCOUNT} {HOLDER}\.$"]),
    ("the header's first button", ["Tab"], [r"^Add application / patent push button\.$"]),
    ("the header's second button", ["Tab"], [r"^Cancel push button\.$"]),
    ("the payment list", ["Tab"], [r"^Payments\.$", r"^table with 1 row 2 columns$"]),
    ("the procedure", ["Tab"], [r"^JQ\.$", r"^selected radio button$"]),
    ("the application number", ["Tab"], [r"^Application number: text\.$"]),
    ("the applicant", ["Tab"], [r"^Applicant/proprietor name: text\.$"]),
    ("the date edit by its name", ["Tab"], [r"^Payable by: text\.$"]),
    ("the file reference", ["Tab"], [r"^File reference: text\.$"]),
    ("the page tabs", ["Tab"], [r"^Fees/Filters page tab list\.$"]),
    ("the fee filter and its value", ["Tab"], [r"^Fees/Filters combo box\.$", r"^Show all fees \(default\)$"]),
    ("another filter chosen", ["Down"], [r"^Show selected fees$"]),
    ("the first filter again", ["Up"], [r"^Show all fees \(default\)$"]),
    ("the fee grid: the first fee's row with its tick", ["Tab"],
     [r"^table with \d+ rows 7 columns$", r"^Selected check box not checked\.$", r"^001\.$",
      r"^Filing fee - online filing\.$"]),
    ("the next fee", ["Down"], [r"^Selected check box not checked\.$", r"^Filing fee - filing on paper\.$"]),
    ("the tick column by its header", ["Left"], [r"^Selected column header check box not checked\.$"]),
    ("a fee ticked", ["space"], [r"^checked\.$"]),
    ("the tick taken off", ["space"], [r"^not checked\.$"]),
    ("the fee ticked again", ["space"], [r"^checked\.$"]),
    ("the fee code beside the tick", ["Right"], [r"^Fee code column header 001\.$"]),
    # Space on any column of the row ticks the fee: the tick takes the focus
    # and is read with its new state.
    ("the tick taken off from the fee code", ["space"], [r"^Selected column header check box not checked\.$"]),
    ("the fee ticked from the fee code", ["space"], [r"^checked\.$"]),
    ("the File menu by keyboard", ["alt+f"], [r"^New batch\.$"]),
    ("the menu's second item", ["Down"], [r"^Open\.\.\.\.?$"]),
    ("the menu's third item", ["Down"], [r"^Save\.$"]),
    ("the menu closed", ["Escape"], [r"^File\.$"]),
    ("back in the fee grid", ["Escape"], [r"^Selected check box checked\.$"]),
    ("a message box", ["ctrl+s"],
     [r"^alert Error\.$", r"^JQ application number is required", r"^OK push button\.$"]),
    ("the message box closed", ["Return"], [rf"^New document - {TITLE} frame\.$", r"^JQ\.$"]),
    ("the Tools menu", ["alt+t"], [r"^Global Settings\.\.\.$"]),
    ("Global Settings", ["Return"], [r"^Global Settings dialog\.$", r"^Working directory: text\.$"]),
    ("the language and its value", ["shift+Tab"], [r"^Language: combo box\.$", r"^English\.$"]),
    ("another language chosen", ["Down"], [r"^German$"]),
    ("the language again", ["Up"], [r"^English$"]),
    ("back to the working directory", ["Tab"], [r"^Working directory: text\.$"]),
    ("the button that chooses it", ["Tab"], [r"^Choose the working directory push button\.$"]),
]


def walk(orca):
    for step, keys, lines in WALK:
        for key in keys:
            press(key)
        for line in lines:
            orca.says(line, step)
        print(f"step ok: {step}")
        sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
