#!/usr/bin/env python3
"""Reads a running program through the desktop's accessibility bus as a
screen reader does.

    atspi_reader.py PID KEY...

Finds the application of process PID on the AT-SPI bus, prints what it
reads of the focused object and the tree of the window part around it
("tree" lines), then presses each KEY (xdotool's key names: Tab, Right)
and after each press waits for the focus event and prints what a screen
reader reads of the newly focused object: its role, its name, its text and
the name of the label it is labelled by; a table cell adds its column's
title ("focus" lines, fields separated by " | "). Exits 1 when the
application is not found or a focus event does not come in time.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 10


def wait_for(condition, seconds=WAIT_SECONDS):
    """Runs the GLib loop, which delivers the bus's events, until condition holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        if not context.iteration(False):
            time.sleep(0.01)
    return True


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.GError:
            continue
    return None


def text_of(obj):
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def labelled_by(obj):
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
            return relation.getTarget(0).name
    return ""


def column_title(cell):
    try:
        table = cell.parent.queryTable()
        header = table.getColumnHeader(table.getColumnAtIndex(cell.getIndexInParent()))
        return header.name if header is not None else ""
    except (NotImplementedError, AttributeError):
        return ""


def describe(obj):
    fields = [obj.getRoleName(), obj.name, text_of(obj), labelled_by(obj)]
    if obj.getRoleName() == "table cell":
        fields.append(column_title(obj))
    return " | ".join(fields)


def tree(obj, depth=0, lines=None):
    """The subtree as indented lines; a table lists its headers and first row only."""
    if lines is None:
        lines = []
    states = obj.getState()
    marks = [name for state, name in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_CHECKED, "checked"),
                                      (pyatspi.STATE_EDITABLE, "editable"))
             if states.contains(state)]
    if not states.contains(pyatspi.STATE_SENSITIVE):
        marks.append("disabled")
    line = "  " * depth + f'{obj.getRoleName()} "{obj.name}"'
    value = text_of(obj)
    if value:
        line += f" [{value}]"
    label = labelled_by(obj)
    if label:
        line += f" labelled by \"{label}\""
    if marks:
        line += " (" + ", ".join(marks) + ")"
    lines.append(line)
    count = obj.childCount
    shown = count
    if obj.getRoleName() == "table":
        table = obj.queryTable()
        shown = min(count, 2 * table.nColumns)
    for index in range(shown):
        child = obj.getChildAtIndex(index)
        if child is not None:
            tree(child, depth + 1, lines)
    if shown < count:
        lines.append("  " * (depth + 1) + f"... {count - shown} more cells")
    return lines


def main():
    pid = int(sys.argv[1])
    keys = sys.argv[2:]

    if not wait_for(lambda: find_application(pid) is not None):
        print(f"no application of process {pid} on the accessibility bus", file=sys.stderr)
        return 1
    app = find_application(pid)

    focused = []

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None:
            try:
                if event.source.getApplication() == app:
                    focused.append(event.source)
            except GLib.GError:
                pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

    # The window part around the focused control (the payment entry).
    start = None
    for window in app:
        start = pyatspi.findDescendant(window, lambda o: o.getState().contains(pyatspi.STATE_FOCUSED))
        if start is not None:
            break
    if start is not None:
        print(f"focus | {describe(start)}")
        parent = start.parent.parent if start.parent is not None and start.parent.parent is not None else start
        for line in tree(parent):
            print("tree | " + line)

    # A key that moves the focus into a table may tell the table's focus
    # first and its current cell's a moment later: the key's focus is then
    # the cell's (a table is asked once per event whether a cell holds it).
    settled = {}

    def focus_settled(before):
        count = len(focused)
        if count <= before:
            return False
        if count not in settled:
            last = focused[-1]
            try:
                settled[count] = last.getRoleName() != "table" or pyatspi.findDescendant(
                    last, lambda o: o.getState().contains(pyatspi.STATE_FOCUSED)) is None
            except GLib.GError:
                settled[count] = True
        return settled[count]

    for key in keys:
        before = len(focused)
        subprocess.run(["xdotool", "key", key], check=True)
        if not wait_for(lambda: focus_settled(before)):
            print(f"no focus event after {key}", file=sys.stderr)
            return 1
        print(f"focus | {describe(focused[-1])}")
        sys.stdout.flush()
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
