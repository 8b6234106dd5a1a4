#!/usr/bin/python3
# The host application of the end-to-end tests: a GTK 4 window with an entry (text-input v3) and
# a button. The entry's text goes to OUT on every change (replaced whole); SIGUSR1 moves the
# focus to the button, SIGUSR2 back to the entry. --purpose sets the entry's input purpose;
# --text starts it with a text, --select START END with those characters selected.
import argparse, os, signal
import gi
gi.require_version('Gtk', '4.0')
from gi.repository import Gtk, GLib

parser = argparse.ArgumentParser()
parser.add_argument('out')
parser.add_argument('--purpose', default='normal')
parser.add_argument('--text', default='')
parser.add_argument('--select', nargs=2, type=int)
args = parser.parse_args()

def write(text):
    with open(args.out + '.new', 'w') as f:
        f.write(text)
    os.replace(args.out + '.new', args.out)

def on_activate(app):
    window = Gtk.ApplicationWindow(application=app, title='osk-entry')
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    entry = Gtk.Entry()
    if args.purpose == 'password':
        entry.set_input_purpose(Gtk.InputPurpose.PASSWORD)
        entry.set_visibility(False)
    elif args.purpose == 'email':
        entry.set_input_purpose(Gtk.InputPurpose.EMAIL)
    entry.set_text(args.text)
    button = Gtk.Button(label='elsewhere')
    box.append(entry)
    box.append(button)
    window.set_child(box)
    entry.connect('changed', lambda e: write(e.get_text()))
    write(args.text)
    if args.select:
        # GTK reports the selection to the input method when the entry gains the focus, not
        # when a program changes it: select first, and keep the focus from selecting everything.
        Gtk.Settings.get_default().set_property('gtk-entry-select-on-focus', False)
        entry.select_region(*args.select)
    window.present()
    entry.grab_focus()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, lambda: (button.grab_focus(), True)[1])
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, lambda: (entry.grab_focus(), True)[1])

app = Gtk.Application(application_id='org.lumetta.OskEntry')
app.connect('activate', on_activate)
app.run([])
