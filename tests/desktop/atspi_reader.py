#!/usr/bin/python3
"""What a screen reader sees of the desktop, read over the AT-SPI bus with pyatspi.

    atspi_reader.py listen            registers a key listener as a screen reader does (every key, before
                                      the program gets it), prints "listening" and waits until ended
    atspi_reader.py tree APP          one line per object of the application named APP:
                                      depth|role|name|description|states
    atspi_reader.py focused APP       the same line for the object of APP that holds the focus
    atspi_reader.py events APP        prints "listening", then one line per event of APP that a reader
                                      speaks from (focus, states, names, values, text):
                                      event|detail1|role|name|value|states
Each line ends with the object's value: a drop-down list's current item as its text tells it, or the
number of a value interface; empty for other objects.
"""

import sys

import pyatspi


def value(accessible):
    """What a reader says as the object's value."""
    try:
        return str(accessible.queryValue().currentValue)
    except NotImplementedError:
        pass
    if accessible.getRole() == pyatspi.ROLE_COMBO_BOX:
        try:
            text = accessible.queryText()
            return text.getText(0, text.characterCount)
        except NotImplementedError:
            pass
    return ""


def state_names(accessible):
    return ",".join(sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates()))


def line(accessible, depth):
    return "|".join(
        [
            str(depth),
            accessible.getRoleName(),
            accessible.name or "",
            accessible.description or "",
            state_names(accessible),
            value(accessible),
        ]
    )


EVENTS = [
    "focus:",
    "object:state-changed:focused",
    "object:state-changed:checked",
    "object:state-changed:selected",
    "object:state-changed:showing",
    "object:property-change:accessible-name",
    "object:property-change:accessible-value",
    "object:value-changed",
    "object:text-changed",
    "object:selection-changed",
    "object:active-descendant-changed",
]


def events(name):
    def on_event(event):
        source = event.source
        try:
            app = source.getApplication()
            if app is None or app.name != name:
                return
            out = "|".join(
                [
                    event.type,
                    str(event.detail1),
                    source.getRoleName(),
                    source.name or "",
                    value(source),
                    state_names(source),
                ]
            )
        except Exception:  # an object gone by the time it is asked about
            return
        print(out, flush=True)

    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def walk(accessible, depth, out):
    out.append(line(accessible, depth))
    for child in accessible:
        if child is not None:
            walk(child, depth + 1, out)


def tree(name):
    app = application(name)
    if app is None:
        print(f"no application {name!r} on the bus", file=sys.stderr)
        return 1
    out = []
    walk(app, 0, out)
    print("\n".join(out))
    return 0


def focused(name):
    """The deepest focused object: a list and its current line are both focused."""
    app = application(name)
    if app is None:
        return 1
    found = []

    def search(accessible, depth):
        state = accessible.getState()
        if state.contains(pyatspi.STATE_FOCUSED):
            found.append((depth, line(accessible, depth)))
        # The current line of a list says "focused" whether or not the list has the focus; a reader
        # takes it only from a list that has.
        if state.contains(pyatspi.STATE_MANAGES_DESCENDANTS) and not state.contains(pyatspi.STATE_FOCUSED):
            return
        for child in accessible:
            if child is not None:
                search(child, depth + 1)

    search(app, 0)
    if not found:
        return 1
    print(max(found, key=lambda item: item[0])[1])
    return 0


def listen(grab=False):
    def on_key(event):
        # Seen and passed on, as a reader does for the keys that are not its own.
        return False

    pyatspi.Registry.registerKeystrokeListener(
        on_key,
        mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
        synchronous=True,
        preemptive=True,
        global_=grab,
    )
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "listen":
        return listen(grab="--grab" in argv[2:])
    if len(argv) == 3 and argv[1] == "tree":
        return tree(argv[2])
    if len(argv) == 3 and argv[1] == "events":
        return events(argv[2])
    if len(argv) == 3 and argv[1] == "focused":
        return focused(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
