"""A desktop's session manager of the test's own: it speaks the X session protocol through libSM and libICE, as
the desktop's does, on a socket of the local machine only, and runs in a thread of the test. Its clients are the
programs started with `environment()` in their environment. `logout()` asks each client to save itself before
the session ends, as a logout does; the clients' answers are kept in `events`."""
import ctypes
import os
import select
import threading
import time

_ICE = ctypes.CDLL("libICE.so.6")
_SM = ctypes.CDLL("libSM.so.6")

SAVE_BOTH, INTERACT_NONE, INTERACT_ANY = 2, 0, 2
_ICE_ACCEPT_SUCCESS, _ICE_CONNECT_PENDING, _ICE_CONNECT_ACCEPTED = 0, 0, 1
_ICE_PROCESS_SUCCESS = 0

_pointer = ctypes.c_void_p
_REGISTER = ctypes.CFUNCTYPE(ctypes.c_int, _pointer, _pointer, ctypes.c_char_p)
_INTERACT_REQUEST = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int)
_INTERACT_DONE = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int)
_SAVE_REQUEST = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                 ctypes.c_int)
_PHASE2_REQUEST = ctypes.CFUNCTYPE(None, _pointer, _pointer)
_SAVE_DONE = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int)
_CLOSE = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int, _pointer)
_SET_PROPERTIES = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int, _pointer)
_DELETE_PROPERTIES = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int, _pointer)
_GET_PROPERTIES = ctypes.CFUNCTYPE(None, _pointer, _pointer)
_HOST_AUTH = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_char_p)
_IO_ERROR = ctypes.CFUNCTYPE(None, _pointer)


def _callback(kind):
    return type("Callback", (ctypes.Structure,), {"_fields_": [("callback", kind), ("manager_data", _pointer)]})


class _Callbacks(ctypes.Structure):
    _fields_ = [(name, _callback(kind)) for name, kind in (
        ("register_client", _REGISTER), ("interact_request", _INTERACT_REQUEST), ("interact_done", _INTERACT_DONE),
        ("save_yourself_request", _SAVE_REQUEST), ("save_yourself_phase2_request", _PHASE2_REQUEST),
        ("save_yourself_done", _SAVE_DONE), ("close_connection", _CLOSE), ("set_properties", _SET_PROPERTIES),
        ("delete_properties", _DELETE_PROPERTIES), ("get_properties", _GET_PROPERTIES))]


_NEW_CLIENT = ctypes.CFUNCTYPE(ctypes.c_int, _pointer, _pointer, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(_Callbacks), ctypes.POINTER(ctypes.c_char_p))

for name, result, arguments in (
        ("IceListenForConnections", ctypes.c_int, [ctypes.POINTER(ctypes.c_int), ctypes.POINTER(_pointer),
                                                   ctypes.c_int, ctypes.c_char_p]),
        ("IceComposeNetworkIdList", ctypes.c_char_p, [ctypes.c_int, _pointer]),
        ("IceGetListenConnectionNumber", ctypes.c_int, [_pointer]),
        ("IceSetHostBasedAuthProc", None, [_pointer, _HOST_AUTH]),
        ("IceAcceptConnection", _pointer, [_pointer, ctypes.POINTER(ctypes.c_int)]),
        ("IceConnectionStatus", ctypes.c_int, [_pointer]),
        ("IceConnectionNumber", ctypes.c_int, [_pointer]),
        ("IceProcessMessages", ctypes.c_int, [_pointer, _pointer, _pointer]),
        ("IceCloseConnection", ctypes.c_int, [_pointer]),
        ("IceSetIOErrorHandler", _pointer, [_IO_ERROR]),
        ("IceFreeListenObjs", None, [ctypes.c_int, _pointer]),
        ("_IceTransNoListen", ctypes.c_int, [ctypes.c_char_p])):
    getattr(_ICE, name).restype, getattr(_ICE, name).argtypes = result, arguments
for name, result, arguments in (
        ("SmsInitialize", ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p, _NEW_CLIENT, _pointer, _HOST_AUTH,
                                         ctypes.c_int, ctypes.c_char_p]),
        ("SmsGenerateClientID", _pointer, [_pointer]),
        ("SmsRegisterClientReply", ctypes.c_int, [_pointer, _pointer]),
        ("SmsSaveYourself", None, [_pointer, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int]),
        ("SmsSaveYourselfPhase2", None, [_pointer]),
        ("SmsInteract", None, [_pointer]),
        ("SmsDie", None, [_pointer]),
        ("SmsShutdownCancelled", None, [_pointer]),
        ("SmsSaveComplete", None, [_pointer]),
        ("SmsCleanUp", None, [_pointer])):
    getattr(_SM, name).restype, getattr(_SM, name).argtypes = result, arguments


class SessionManager:
    """One a test: libSM keeps a single manager for the process."""

    def __init__(self):
        self.events = []
        self._lock = threading.Lock()
        self._clients = []
        self._connections = []
        self._orders = []
        self._shutdown = False
        self._cancelled = False
        self._kept = []
        # Only the local socket: the session reaches no other machine.
        for transport in (b"tcp", b"inet", b"inet6"):
            _ICE._IceTransNoListen(transport)
        accept_all = self._keep(_HOST_AUTH(lambda host: 1))
        error = ctypes.create_string_buffer(256)
        self._kept.append(_ICE.IceSetIOErrorHandler(self._keep(_IO_ERROR(lambda connection: None))))
        if not _SM.SmsInitialize(b"KIB tests", b"1", self._keep(_NEW_CLIENT(self._new_client)), None, accept_all,
                                 len(error), error):
            raise RuntimeError("no session manager: " + error.value.decode())
        count, listeners = ctypes.c_int(), _pointer()
        if not _ICE.IceListenForConnections(ctypes.byref(count), ctypes.byref(listeners), len(error), error):
            raise RuntimeError("the session manager listens nowhere: " + error.value.decode())
        self._count, self._listen_array = count.value, listeners
        self._listeners = [ctypes.cast(listeners, ctypes.POINTER(_pointer))[i] for i in range(count.value)]
        for listener in self._listeners:
            _ICE.IceSetHostBasedAuthProc(listener, accept_all)
        self.address = _ICE.IceComposeNetworkIdList(count.value, listeners).decode()
        self._stop = False
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _keep(self, callback):
        self._kept.append(callback)
        return callback

    def environment(self):
        return {"SESSION_MANAGER": self.address}

    def _note(self, event):
        with self._lock:
            self.events.append(event)

    def _new_client(self, connection, data, mask, callbacks, failure):
        handlers = {
            "register_client": _REGISTER(self._register),
            "interact_request": _INTERACT_REQUEST(lambda c, d, kind: self._interact(c)),
            "interact_done": _INTERACT_DONE(lambda c, d, cancel: self._interact_done(c, cancel)),
            "save_yourself_request": _SAVE_REQUEST(lambda *arguments: None),
            "save_yourself_phase2_request": _PHASE2_REQUEST(lambda c, d: _SM.SmsSaveYourselfPhase2(c)),
            "save_yourself_done": _SAVE_DONE(lambda c, d, success: self._save_done(c, success)),
            "close_connection": _CLOSE(lambda c, d, count, reasons: self._closed(c)),
            "set_properties": _SET_PROPERTIES(lambda *arguments: None),
            "delete_properties": _DELETE_PROPERTIES(lambda *arguments: None),
            "get_properties": _GET_PROPERTIES(lambda *arguments: None)}
        for name, handler in handlers.items():
            getattr(callbacks.contents, name).callback = self._keep(handler)
            getattr(callbacks.contents, name).manager_data = None
        mask[0] = (1 << 10) - 1
        return 1

    def _register(self, connection, data, previous):
        _SM.SmsRegisterClientReply(connection, _SM.SmsGenerateClientID(connection))
        with self._lock:
            self._clients.append(connection)
        self._note("registered")
        return 1

    def _interact(self, connection):
        self._note("interacts")
        _SM.SmsInteract(connection)

    def _interact_done(self, connection, cancel):
        self._note("cancels the logout" if cancel else "interaction done")
        self._cancelled = self._cancelled or bool(cancel)

    def _save_done(self, connection, success):
        self._note("saved" if success else "could not save")
        if self._shutdown and not self._cancelled and success:
            self._note("told to die")
            _SM.SmsDie(connection)
        elif self._shutdown:
            _SM.SmsShutdownCancelled(connection)
        else:
            _SM.SmsSaveComplete(connection)
        self._shutdown = False

    def _closed(self, connection):
        self._note("closed")
        with self._lock:
            if connection in self._clients:
                self._clients.remove(connection)
        _SM.SmsCleanUp(connection)

    def clients(self):
        with self._lock:
            return len(self._clients)

    def logout(self, interact=INTERACT_ANY):
        """Each client is asked to save itself with the session's end to follow, and may ask its user first."""
        with self._lock:
            self._orders.append(interact)

    def end(self):
        """Each client is told to end at once, without being asked to save, as a shutdown without saving the
        session does."""
        with self._lock:
            self._orders.append(None)

    def _run(self):
        while not self._stop:
            with self._lock:
                orders, self._orders = self._orders, []
                clients = list(self._clients)
            for interact in orders:
                self._shutdown, self._cancelled = interact is not None, False
                for client in clients:
                    if interact is None:
                        self._note("told to die")
                        _SM.SmsDie(client)
                    else:
                        _SM.SmsSaveYourself(client, SAVE_BOTH, 1, interact, 0)
            sockets = {_ICE.IceGetListenConnectionNumber(listener): ("listener", listener)
                       for listener in self._listeners}
            sockets.update({_ICE.IceConnectionNumber(c): ("connection", c) for c in self._connections})
            ready, _, _ = select.select(list(sockets), [], [], 0.05)
            for socket in ready:
                kind, what = sockets[socket]
                if kind == "listener":
                    self._accept(what)
                elif _ICE.IceProcessMessages(what, None, None) != _ICE_PROCESS_SUCCESS:
                    self._connections.remove(what)
                    _ICE.IceCloseConnection(what)

    def _accept(self, listener):
        status = ctypes.c_int()
        connection = _ICE.IceAcceptConnection(listener, ctypes.byref(status))
        if not connection or status.value != _ICE_ACCEPT_SUCCESS:
            return
        deadline = time.monotonic() + 5
        while _ICE.IceConnectionStatus(connection) == _ICE_CONNECT_PENDING and time.monotonic() < deadline:
            _ICE.IceProcessMessages(connection, None, None)
        if _ICE.IceConnectionStatus(connection) == _ICE_CONNECT_ACCEPTED:
            self._connections.append(connection)
        else:
            _ICE.IceCloseConnection(connection)

    def said(self):
        with self._lock:
            return list(self.events)

    def heard(self, since, count, patience=30):
        """What the session heard after its first `since` events, once it has heard `count` more or its
        patience has run out."""
        deadline = time.monotonic() + patience
        while len(self.said()) < since + count and time.monotonic() < deadline:
            time.sleep(0.1)
        return self.said()[since:]

    def close(self):
        self._stop = True
        self._thread.join(timeout=5)
        _ICE.IceFreeListenObjs(self._count, self._listen_array)
