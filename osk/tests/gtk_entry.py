#!/usr/bin/python3
# The host application of the end-to-end tests: a GTK 4 window with an entry (text-input v3) and
# a button. The entry's text goes to OUT on every change (replaced whole); SIGUSR1 moves the
# focus to the button, SIGUSR2 back to the entry. --purpose sets the entry's input purpose.
import os, signal, sys
import gi
gi.require_version('Gtk', '4.0')
from gi.repository import Gtk, GLib

out = sys.argv[1]
purpose = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == '--purpose' else 'normal'

def write(text):
    with open(out + '.new', 'w') as f:
        f.write(text)
    os.replace(out + '.new', out)

def on_activate(app):
    window = Gtk.ApplicationWindow(application=app, title='osk-entry')
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    entry = Gtk.Entry()
    if purpose == 'password':
        entry.set_input_purpose(Gtk.InputPurpose.PASSWORD)
        entry.set_visibility(False)
    elif purpose == 'email':
        entry.set_input_purpose(Gtk.InputPurpose.EMAIL)
    button = Gtk.Button(label='elsewhere')
    box.append(entry)
    box.append(button)
    window.set_child(box)
    entry.connect('changed', lambda e: write(e.get_text()))
    write('')
    window.present()
    entry.grab_focus()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, lambda: (button.grab_focus(), True)[1])
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, lambda: (entry.grab_focus(), True)[1])

app = Gtk.Application(application_id='org.lumetta.OskEntry')
app.connect('activate', on_activate)
app.run([])
