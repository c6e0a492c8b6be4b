#!/usr/bin/python3
"""A stand-in for logind on a private system bus, as much as xss-lock asks of it.

xss-lock looks its session up by process id, takes a sleep inhibitor and sets the session's
locked hint whenever its locker starts and ends; without a session it aborts. This answers those
three calls, for a single session, and writes one line for each call to the log file given as the
first argument ("ready" once the name is on the bus), so a test can follow what xss-lock did.
"""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
SESSION_PATH = "/org/freedesktop/login1/session/c1"


class Log:
    def __init__(self, path):
        self.file = open(path, "a", buffering=1)

    def write(self, line):
        self.file.write(line + "\n")


class Session(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, SESSION_PATH)
        self.log = log

    @dbus.service.method(SESSION, in_signature="b")
    def SetLockedHint(self, locked):
        self.log.write(f"SetLockedHint {int(bool(locked))}")


class Manager(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/freedesktop/login1")
        self.log = log
        self.inhibitors = []

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        self.log.write("GetSessionByPID")
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        # The caller holds the lock for as long as it keeps its end of a pipe open.
        self.log.write(f"Inhibit {what} {mode}")
        reader, writer = os.pipe()
        self.inhibitors.append(writer)
        fd = dbus.types.UnixFd(reader)
        os.close(reader)
        return fd


def main():
    log = Log(sys.argv[1])
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    objects = [Manager(bus, log), Session(bus, log)]
    name = dbus.service.BusName("org.freedesktop.login1", bus, do_not_queue=True)
    log.write("ready")
    GLib.MainLoop().run()
    del objects, name


if __name__ == "__main__":
    main()
