#!/usr/bin/python3
# A stand-in for the desktop portal's settings on the session bus, for the end-to-end tests: the
# name org.freedesktop.portal.Desktop with org.freedesktop.portal.Settings at
# /org/freedesktop/portal/desktop, answering Read and ReadOne for color-scheme of
# org.freedesktop.appearance (SCHEME: 0 no preference, 1 dark, 2 light). Each line read on stdin
# is a new scheme, announced with SettingChanged. --silent: hold the name but never answer, as a
# portal that hangs would. Prints "ready" once the name is owned.
import argparse, sys
from gi.repository import Gio, GLib

parser = argparse.ArgumentParser()
parser.add_argument('scheme', type=int)
parser.add_argument('--silent', action='store_true')
args = parser.parse_args()

PATH = '/org/freedesktop/portal/desktop'
INTERFACE = 'org.freedesktop.portal.Settings'
GROUP = 'org.freedesktop.appearance'
KEY = 'color-scheme'
XML = '''<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>'''

scheme = args.scheme
held = []  # unanswered calls (--silent): kept so that nothing answers them on their behalf
connection = None

def method_call(conn, sender, path, interface, method, parameters, invocation):
    if args.silent:
        held.append(invocation)
        print('held', method, flush=True)
        return
    group, key = parameters.unpack()
    if (group, key) != (GROUP, KEY):
        invocation.return_dbus_error('org.freedesktop.portal.Error.NotFound', 'Requested setting not found')
        return
    value = GLib.Variant('u', scheme)
    # Read wraps the value in one more variant than ReadOne.
    if method == 'Read':
        value = GLib.Variant('v', value)
    invocation.return_value(GLib.Variant('(v)', (value,)))

def bus_acquired(conn, name):
    global connection
    connection = conn
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    conn.register_object(PATH, info, method_call, None, None)

def name_acquired(conn, name):
    print('ready', flush=True)

def stdin_line(channel, condition):
    global scheme
    line = sys.stdin.readline()
    if not line:
        return False
    scheme = int(line)
    connection.emit_signal(None, PATH, INTERFACE, 'SettingChanged',
                           GLib.Variant('(ssv)', (GROUP, KEY, GLib.Variant('u', scheme))))
    connection.flush_sync(None)
    print('changed', scheme, flush=True)
    return True

Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.portal.Desktop', Gio.BusNameOwnerFlags.NONE,
                 bus_acquired, name_acquired, lambda c, n: sys.exit('lost the name'))
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                  stdin_line)
GLib.MainLoop().run()
