"""The editor as a screen reader reads it over AT-SPI: run by screen-reader-check, which starts
the X server, the session bus and the accessibility bus, and the editor under them.

Reads the tree and the events a reader gets: the radix lists' value and selected item (also
after a refused DEC), the grid's selected rows after a Shift+click, the status line's
announcement, the tabs' focused state, "unwritten" in a cell's description, and the number of
live accessible objects after a walk over many rows (from the editor's own cache log).
Every wait is for a state, with a deadline far beyond what any machine needs.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE = 120
app_log, walk_rows = sys.argv[1], int(sys.argv[2])
failures = []
names_heard = []


def finish():
    print("\n".join(failures) if failures else "the editor reads as it should")
    sys.exit(1 if failures else 0)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, condition):
    end = time.monotonic() + DEADLINE
    while True:
        pump()
        try:
            value = condition()
        except GLib.Error:
            value = None
        if value:
            return value
        if time.monotonic() > end:
            failures.append("never: " + what)
            finish()
        time.sleep(0.05)


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: {got!r}, expected {expected!r}")


def states(obj):
    state_set = obj.get_state_set()
    return {nick for nick in ("focused", "selected") if state_set.contains(getattr(Atspi.StateType, nick.upper()))}


def find(obj, role, name=None, depth=0):
    if obj.get_role_name() == role and (name is None or obj.get_name() == name):
        return obj
    if depth > 4 or obj.get_role_name() in ("table", "list", "menu bar"):
        return None
    for index in range(obj.get_child_count()):
        child = obj.get_child_at_index(index)
        found = child and find(child, role, name, depth + 1)
        if found:
            return found
    return None


def editor():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application and application.get_name() == "zoziri-host" and application.get_child_count():
            return application.get_child_at_index(0)
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def click(obj, *modifiers):
    box = Atspi.Component.get_extents(obj, Atspi.CoordType.SCREEN)
    keys = [arg for key in modifiers for arg in ("keydown", key)]
    release = [arg for key in modifiers for arg in ("keyup", key)]
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), *keys, "click", "1", *release)


def heard(event):
    if event.source and event.source.get_role_name() == "status bar":
        names_heard.append(event.source.get_name())


listener = Atspi.EventListener.new(heard)
listener.register("object:property-change:accessible-name")

dialog = wait_for("the editor on the accessibility bus", lambda: editor() and find(editor(), "table", "Write port data") and editor())
window = subprocess.run(["xdotool", "search", "--name", dialog.get_name()], capture_output=True, text=True).stdout.split()[0]
xdotool("windowfocus", "--sync", window)
write_grid = find(dialog, "table", "Write port data")
status = find(dialog, "status bar")
tabs = find(dialog, "page tab list")
data_radix = find(dialog, "combo box", "Data radix")
address_radix = find(dialog, "combo box", "Address radix")


def cell(grid, row):
    return Atspi.Table.get_accessible_at(grid, row, 1)


def radix_heard(combo):
    items = combo.get_child_at_index(0)
    selected = [items.get_child_at_index(i).get_name() for i in range(items.get_child_count())
                if "selected" in states(items.get_child_at_index(i))]
    return combo.get_description(), selected


# The lists' value and item, as the editor opens.
check("the data radix heard", radix_heard(data_radix), ("HEX", ["HEX"]))
check("the address radix heard", radix_heard(address_radix), ("HEX", ["HEX"]))

# The file wrote words 0 to 3 only.
check("a written word's description", cell(write_grid, 3).get_description(), "")
check("an unwritten word's description", cell(write_grid, 4).get_description(), "unwritten")

# The tab is selected; it has no focus while another control has it.
write_tab = tabs.get_child_at_index(0)
check("the write tab, focus elsewhere", states(write_tab), {"selected"})

# Ten words selected with the mouse: the table tells them, the status line says so.
click(cell(write_grid, 0))
wait_for("word 0 current", lambda: "focused" in states(cell(write_grid, 0)))
click(cell(write_grid, 9), "shift")
wait_for("ten rows selected", lambda: Atspi.Table.get_n_selected_rows(write_grid) == 10)
check("the selected rows", list(Atspi.Table.get_selected_rows(write_grid)), list(range(10)))
check("the first selected cell", states(cell(write_grid, 0)), {"selected"})
check("the last selected cell", states(cell(write_grid, 9)), {"focused", "selected"})
check("a cell after the selection", states(cell(write_grid, 10)), set())
wait_for("the status line announced", lambda: "Selected 0–9 (10 words)" in names_heard)
check("the status line", status.get_name(), "Selected 0–9 (10 words)")

# The tab with the focus is focused.
click(write_tab)
wait_for("the write tab focused", lambda: states(write_tab) == {"focused", "selected"})

# DEC refused on the read port's 64-bit words: HEX stays, and is what a reader hears.
read_tab = tabs.get_child_at_index(1)
click(read_tab)
wait_for("the read port's grid", lambda: find(dialog, "table", "Read port data"))
click(data_radix)
wait_for("the data radix's list open", lambda: "focused" in states(data_radix.get_child_at_index(0)) or
         any("focused" in states(data_radix.get_child_at_index(0).get_child_at_index(i)) for i in range(3)))
xdotool("key", "End", "Return")
wait_for("the refusal", lambda: find(dialog.get_application(), "alert"))
xdotool("key", "Return")
wait_for("HEX heard again after the refusal", lambda: radix_heard(data_radix) == ("HEX", ["HEX"]))
check("the data radix after the refusal", radix_heard(data_radix), ("HEX", ["HEX"]))

# A walk over many rows keeps a bounded number of objects alive in the editor.
for row in range(walk_rows):
    if not cell(write_grid, row):
        failures.append(f"no cell at row {row}")
        break
pump()
log = open(app_log, encoding="utf-8", errors="replace").read()
alive = log.count("cache: insert") - log.count("cache: delete")
if alive >= walk_rows // 2:
    failures.append(f"{alive} accessible objects alive after a walk over {walk_rows} rows")

finish()
