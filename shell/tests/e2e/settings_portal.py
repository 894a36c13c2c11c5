#!/usr/bin/python3
"""A stand-in for the desktop's settings portal on the test session bus.

usage: settings_portal.py MODE   (MODE: dark, light, read-only-dark, hang)

It owns org.freedesktop.portal.Desktop and answers ReadOne (or, in
read-only-dark, only the older Read) for org.freedesktop.appearance
color-scheme; in hang it takes the call and never answers. It prints
"ready" once it owns the name and "called METHOD" for each call; a line
"scheme N" on standard input emits SettingChanged with that value.
"""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

XML = """<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"

mode = sys.argv[1]
scheme = {"dark": 1, "light": 2, "read-only-dark": 1, "hang": 1}[mode]
held = []


def say(text):
    print(text, flush=True)


def on_call(connection, sender, path, interface, method, parameters, invocation):
    say(f"called {method}")
    if mode == "hang":
        held.append(invocation)
        return
    if parameters.unpack() != ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
    elif method == "ReadOne" and mode != "read-only-dark":
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("u", scheme),)))
    elif method == "Read":
        # Version 1 nests the value in one more variant.
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", scheme)),)))
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", f"No such method {method}")


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object(PATH, info, on_call, lambda *args: GLib.Variant("u", 1 if mode == "read-only-dark" else 2), None)

    def on_line(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        word, _, value = line.strip().partition(" ")
        if word == "scheme":
            connection.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                                   GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme",
                                                          GLib.Variant("u", int(value)))))
            connection.flush_sync(None)
            say("sent")
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_line)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, lambda *args: say("ready"), lambda *args: (say("lost"), loop.quit()))
loop.run()
