# SPDX-License-Identifier: MIT
"""A stand-in for the desktop's notification server on the test's session bus.

Owns org.freedesktop.Notifications, which GLib's GNotification uses on a
desktop without portals and without org.gtk.Notifications. Writes one JSON
line to standard output per call it gets ({"ready": true} once it owns the
name); reads commands from standard input: "invoke ID ACTION" emits
ActionInvoked, as a click on the notification (ACTION "default") or on one of
its buttons does.

Runs on Debian's own interpreter, which has the GObject bindings (python3-gi).
"""

import json
import sys
import threading

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"


def say(record):
    print(json.dumps(record), flush=True)


class Server:
    def __init__(self, loop):
        self.loop = loop
        self.connection = None
        self.last_id = 0

    def call(self, _connection, _sender, _path, _interface, method, parameters, invocation):
        if method == "Notify":
            app_name, replaces, _icon, summary, body, actions, hints, _timeout = parameters.unpack()
            self.last_id += 1
            notification = replaces or self.last_id
            say({"id": notification, "app_name": app_name, "summary": summary, "body": body,
                 "actions": actions,
                 "hints": {key: str(value) for key, value in hints.items()}})
            invocation.return_value(GLib.Variant("(u)", (notification,)))
        elif method == "CloseNotification":
            (notification,) = parameters.unpack()
            say({"closed": notification})
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "test", "1", "1.2")))

    def acquired(self, connection, _name):
        self.connection = connection
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connection.register_object(PATH, info.interfaces[0], self.call, None, None)

    def name_owned(self, _connection, _name):
        say({"ready": True})

    def invoke(self, notification, action):
        self.connection.emit_signal(None, PATH, NAME, "ActionInvoked",
                                    GLib.Variant("(us)", (notification, action)))
        say({"invoked": notification, "action": action})


def read_commands(server):
    for line in sys.stdin:
        words = line.split()
        if len(words) == 3 and words[0] == "invoke":
            GLib.idle_add(server.invoke, int(words[1]), words[2])
    GLib.idle_add(server.loop.quit)


def main():
    loop = GLib.MainLoop()
    server = Server(loop)
    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, server.acquired,
                     server.name_owned, lambda *_: loop.quit())
    threading.Thread(target=read_commands, args=(server,), daemon=True).start()
    loop.run()


if __name__ == "__main__":
    main()
