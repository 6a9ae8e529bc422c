"""Prints the startup notification messages sent to the X screen's root window (DISPLAY), one
a line, through libX11 with ctypes: "ready" once it listens, then each message as sent, and
ends after the first message holding a given text (or after twenty seconds).

Usage: startup_messages.py <text to end on>
"""
import ctypes
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XGetAtomName.restype = ctypes.c_char_p
x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

CLIENT_MESSAGE = 33
PROPERTY_CHANGE_MASK = 1 << 22


class ClientMessage(ctypes.Structure):
    # XClientMessageEvent; its data is a union holding longs, hence the padding before it.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("pad", ctypes.c_int), ("data", ctypes.c_ubyte * 20)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("message", ClientMessage), ("pad", ctypes.c_long * 24)]


def main():
    end_on = sys.argv[1].encode()
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("startup_messages.py: cannot open the display")
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), PROPERTY_CHANGE_MASK)
    x11.XSync(display, 0)
    print("ready", flush=True)
    pieces = {}  # the message each sending window has begun
    deadline = time.time() + 20
    while time.time() < deadline:
        while x11.XPending(display):
            event = Event()
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type != CLIENT_MESSAGE:
                continue
            name = x11.XGetAtomName(display, event.message.message_type)
            sender = event.message.window
            if name == b"_NET_STARTUP_INFO_BEGIN":
                pieces[sender] = b""
            elif name != b"_NET_STARTUP_INFO" or sender not in pieces:
                continue
            pieces[sender] += bytes(event.message.data)
            if b"\0" in pieces[sender]:
                message = pieces.pop(sender).split(b"\0")[0]
                print(message.decode("utf-8", "replace"), flush=True)
                if end_on in message:
                    return
        time.sleep(0.05)


if __name__ == "__main__":
    main()
