#!/usr/bin/python3
"""A desktop notification service for the desktop tests: owns org.freedesktop.Notifications on the session
bus, prints each notification it is asked to show as one JSON line, and invokes a notification's default
action when the test asks through its own small interface."""
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="test.vexa.NotificationStandIn">
    <method name="InvokeDefault"><arg type="u" direction="in"/></method>
  </interface>
</node>
"""

counter = 0


def report(record):
    print(json.dumps(record), flush=True)


def on_call(connection, sender, path, interface, method, params, invocation):
    global counter
    if method == "Notify":
        app, _replaces, icon, summary, body, actions, hints, _timeout = params.unpack()
        counter += 1
        report({"event": "notify", "id": counter, "app": app, "icon": icon, "summary": summary, "body": body,
                "actions": actions, "desktopEntry": hints.get("desktop-entry")})
        invocation.return_value(GLib.Variant("(u)", (counter,)))
    elif method == "CloseNotification":
        (nid,) = params.unpack()
        report({"event": "close", "id": nid})
        connection.emit_signal(None, PATH, "org.freedesktop.Notifications", "NotificationClosed",
                               GLib.Variant("(uu)", (nid, 3)))
        invocation.return_value(None)
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "vexa-tests", "1", "1.2")))
    elif method == "InvokeDefault":
        (nid,) = params.unpack()
        connection.emit_signal(None, PATH, "org.freedesktop.Notifications", "ActionInvoked",
                               GLib.Variant("(us)", (nid, "default")))
        invocation.return_value(None)


def on_bus(connection, _name):
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    for interface in info.interfaces:
        connection.register_object(PATH, interface, on_call, None, None)


def main():
    loop = GLib.MainLoop()
    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE, on_bus,
                     lambda *_: report({"event": "ready"}), lambda *_: (report({"event": "lost"}), loop.quit()))
    loop.run()


if __name__ == "__main__":
    sys.exit(main())
