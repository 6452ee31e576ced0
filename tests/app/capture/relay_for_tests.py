"""A relay of a test's own for the exchange with the field application: HTTPS on 127.0.0.1, answering POSTs of
form fields to /api/api.php with JSON as the desk expects of it, and the field application's side of the
exchange played by the test through the same actions.

The relay pairs the two sides by the PIN of their handshakes, passes texts from one to the other in order, keeps
what the desk uploads chunk by chunk, and hands the desk what the field application offers, chunk by chunk. A
fault set for an action answers the next request of it wrongly, once: silence, an HTTP error, a reply cut off,
a reply that is no JSON, or a relay error."""
import collections
import http.server
import json
import os
import re
import socket
import ssl
import subprocess
import threading
import time
import uuid

# The roles of the two sides; the desk's is its own.
DESK = "windows"
FIELD = "android"


def make_certificates(folder, name):
    """A certificate authority and a certificate for 127.0.0.1 that it signed, made by openssl in the folder; gives
    the paths of the authority's certificate, the certificate and its key."""
    def openssl(*arguments):
        done = subprocess.run(["openssl", *arguments], cwd=folder, capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise RuntimeError("openssl %s: %s" % (arguments[0], done.stderr))
    ca = name + "-ca"
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=%s test CA" % ca,
            "-keyout", ca + "-key.pem", "-out", ca + ".pem")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", name + "-key.pem",
            "-out", name + ".csr")
    with open(os.path.join(folder, name + ".ext"), "w") as extensions:
        extensions.write("subjectAltName=IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + "-key.pem", "-CAcreateserial",
            "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem")
    return tuple(os.path.join(folder, file) for file in (ca + ".pem", name + ".pem", name + "-key.pem"))


def multipart(content_type, body):
    """The text fields of a form, in order, and its file part as (name, bytes) or None."""
    found = re.search(r'boundary="?([^";]+)"?', content_type or "")
    if not found:
        return [], None
    fields, upload = [], None
    for part in body.split(b"--" + found.group(1).encode())[1:]:
        if part.startswith(b"--"):
            break
        headers, _, content = part[2:].partition(b"\r\n\r\n")
        content = content[:-2] if content.endswith(b"\r\n") else content
        headers = headers.decode("utf-8", "replace")
        name = re.search(r'name="([^"]*)"', headers)
        file_name = re.search(r'filename="([^"]*)"', headers)
        if file_name:
            upload = (file_name.group(1), content)
        elif name:
            fields.append((name.group(1), content.decode("utf-8")))
    return fields, upload


class Relay:
    """The relay's state and its answers; `requests` holds what the desk asked, each as (fields in order, the
    file part)."""

    def __init__(self, folder):
        self.lock = threading.Lock()
        self.requests = []
        self.faults = []
        self.flooded = 0
        self.sessions = {}
        self.tokens = {}
        self.uploads = {}
        self.offers = collections.deque()
        self.handing = None
        self.ended_offer = None
        self.trusted = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.trusted.load_cert_chain(*make_certificates(folder, "relay")[1:])
        self.stranger = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.stranger.load_cert_chain(*make_certificates(folder, "stranger")[1:])
        self.ca_file = os.path.join(folder, "relay-ca.pem")
        self.context = self.trusted
        self.connections = []
        self.server = _Server(self)
        self.host = "127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        # Another server of the same certificate, where a redirect may point: what reaches it is kept apart.
        self.reached_elsewhere = []
        self.other_server = _Server(self, elsewhere=True)
        self.elsewhere = "https://127.0.0.1:%d/api/api.php" % self.other_server.server_address[1]
        threading.Thread(target=self.other_server.serve_forever, daemon=True).start()

    def close(self):
        for server in (self.server, self.other_server):
            server.shutdown()
            server.server_close()

    # --- what the test sets --------------------------------------------------------------------------------

    def fault(self, action, kind, value=None, after=0):
        """The request of the action after `after` others of it answered by the fault: "silent", "status" (value
        the HTTP status), "cut", "nojson", "redirect" (value the address to go to, by 307), "error" (value the
        relay's message) or "flood" (value MB of blanks without a length, as fast as the desk takes them; what
        it took is kept in `flooded`, in bytes)."""
        with self.lock:
            self.faults.append([action, kind, value, after])

    def present(self, context):
        """The certificate that new connections get, and the connections of before closed, so that the desk
        meets it at its next request."""
        with self.lock:
            self.context = context
            connections, self.connections = self.connections, []
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def offer(self, title, file_name, chunks, indices=None):
        """A transfer from the field application to the desk: chunks as (file name, bytes), handed out under
        the chunk indices given (1, 2, ... when none are). Returns the offer, whose "given" counts the chunks
        handed out."""
        offer = {"transfer_id": "APP_" + uuid.uuid4().hex, "title": title, "file_name": file_name,
                 "chunks": list(chunks), "given": 0, "ended": False,
                 "indices": list(indices or range(1, len(chunks) + 1))}
        with self.lock:
            self.offers.append(offer)
        return offer

    def desk_requests(self, action=None):
        with self.lock:
            return [(fields, upload) for fields, upload in self.requests
                    if action is None or dict(fields).get("action") == action]

    # --- the relay's answers ---------------------------------------------------------------------------------

    def answer(self, fields, upload, role_of_caller=DESK):
        """What the relay answers: ("json", object), or a fault's ("silent",), ("status", code), ("cut", body),
        ("nojson", body), or ("file", bytes) for a chunk."""
        with self.lock:
            values = dict(fields)
            action = values.get("action", "")
            if role_of_caller == DESK:
                self.requests.append((fields, upload))
                for fault in self.faults:
                    if fault[0] == action:
                        if fault[3] > 0:
                            fault[3] -= 1
                            continue
                        self.faults.remove(fault)
                        if fault[1] == "error":
                            return "json", {"status": "error", "msg": fault[2]}
                        return (fault[1], fault[2])
            return self._act(action, values, upload)

    def _act(self, action, values, upload):
        waiting = ("json", {"status": "waiting"})
        ok = {"status": "ok"}
        if action == "handshake":
            token = uuid.uuid4().hex
            session = self.sessions.setdefault(values.get("pin"), {"tokens": {}, "names": {}, "texts": {}})
            session["tokens"][values.get("role")] = token
            session["names"][values.get("role")] = values.get("name")
            session["texts"][values.get("role")] = collections.deque()
            self.tokens[token] = (values.get("pin"), values.get("role"))
            return "json", {**ok, "token": token}
        if action == "close":
            self.sessions.pop(values.get("pin"), None)
            return "json", ok
        if values.get("token") not in self.tokens:
            return "json", {"status": "error", "msg": "neznámý token"}
        pin, role = self.tokens[values["token"]]
        session = self.sessions.get(pin)
        if session is None or session["tokens"].get(role) != values["token"]:
            return "json", {"status": "error", "msg": "relace skončila"}
        other = FIELD if role == DESK else DESK
        if action == "connect":
            if other not in session["tokens"]:
                return waiting
            return "json", {**ok, "name": session["names"][other]}
        if action == "sendtext":
            if other in session["texts"]:
                session["texts"][other].append((values.get("topic"), values.get("text")))
            return "json", ok
        if action == "gettext":
            if not session["texts"][role]:
                return waiting
            topic, text = session["texts"][role].popleft()
            return "json", {**ok, "topic": topic, "text": text}
        if action == "upload_start":
            self.uploads[values.get("transferid")] = {**values, "chunks": {}, "ended": False}
            return "json", ok
        if action == "upload":
            transfer = self.uploads.get(values.get("transferid"))
            if transfer is None or upload is None:
                return "json", {"status": "error", "msg": "neznámý přenos"}
            transfer["chunks"][int(values.get("chunkindex", "0"))] = (values.get("filename"), upload[1])
            return "json", ok
        if action == "upload_end":
            if values.get("transferid") in self.uploads:
                self.uploads[values["transferid"]]["ended"] = True
            return "json", ok
        if action == "download_start":
            if self.handing is not None or not self.offers:
                return waiting
            self.handing = self.offers.popleft()
            offer = self.handing
            return "json", {**ok, "transfer_id": offer["transfer_id"], "title": offer["title"],
                            "file_name": offer["file_name"], "chunk_count": len(offer["chunks"]),
                            "total_size": sum(len(data) for _, data in offer["chunks"])}
        if action == "download_query":
            offer = self.handing
            if offer is None or offer["transfer_id"] != values.get("transfer_id") or \
                    offer["given"] >= len(offer["chunks"]):
                return waiting
            name, data = offer["chunks"][offer["given"]]
            offer["given"] += 1
            return "json", {**ok, "chunk_index": offer["indices"][offer["given"] - 1], "file_name": name,
                            "chunk_size": len(data)}
        if action == "download":
            offer = self.handing
            for name, data in (offer["chunks"] if offer else []):
                if name == values.get("file_name"):
                    return "file", data
            return "status", 404
        if action == "download_end":
            if self.handing is not None and self.handing["transfer_id"] == values.get("transfer_id"):
                self.handing["ended"] = True
                self.ended_offer = self.handing
                self.handing = None
            return "json", ok
        return "json", {"status": "error", "msg": "neznámá akce " + action}

    def drop_offers(self):
        """Forgets what the field application offered and what is being handed out."""
        with self.lock:
            self.offers.clear()
            self.handing = None


class FieldApplication:
    """The field application's side, played by the test through the relay's actions."""

    def __init__(self, relay, name):
        self.relay, self.name, self.token = relay, name, None
        self.heard = []
        # All the desk ever sent, in order.
        self.log = []

    def _ask(self, **fields):
        kind, value = self.relay.answer(list(fields.items()), None, role_of_caller=FIELD)
        return value if kind == "json" else {}

    def join(self, pin):
        self.token = self._ask(action="handshake", pin=pin, role=FIELD, name=self.name)["token"]

    def say(self, topic, text):
        self._ask(action="sendtext", token=self.token, role=FIELD, topic=topic, text=text)

    def read(self):
        """The texts the desk sent since the last read, as (topic, text)."""
        while True:
            reply = self._ask(action="gettext", token=self.token, role=FIELD)
            if reply.get("status") != "ok":
                return self.heard
            self.heard.append((reply.get("topic"), reply.get("text")))
            self.log.append(self.heard[-1])

    def wait_for(self, topic, text, patience, fail):
        """Waits until the desk has sent the text; gives what it sent before it since the last wait."""
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            self.read()
            if (topic, text) in self.heard:
                at = self.heard.index((topic, text))
                before, self.heard = self.heard[:at], self.heard[at + 1:]
                return before
            time.sleep(0.1)
        fail("the desk does not send %s %r to the field application; it sent %s" % (topic, text, self.heard))


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, relay, elsewhere=False):
        self.relay = relay
        self.elsewhere = elsewhere
        super().__init__(("127.0.0.1", 0), _Handler)

    def get_request(self):
        connection, address = self.socket.accept()
        with self.relay.lock:
            wrapped = self.relay.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
            self.relay.connections.append(wrapped)
        return wrapped, address

    def handle_error(self, request, client_address):
        pass  # a desk that refuses the certificate, or goes away in the middle, is no failure of the relay


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path != "/api/api.php":
            return self._send(404, b"")
        fields, upload = multipart(self.headers.get("Content-Type"), body)
        if self.server.elsewhere:
            with self.server.relay.lock:
                self.server.relay.reached_elsewhere.append((fields, upload))
            return self._send(200, b'{"status":"ok"}', "application/json")
        kind, value = self.server.relay.answer(fields, upload)
        if kind == "json":
            return self._send(200, json.dumps(value).encode("utf-8"), "application/json")
        if kind == "file":
            return self._send(200, value, "application/octet-stream")
        if kind == "status":
            return self._send(value, b"{}", "application/json")
        if kind == "redirect":
            self.send_response(307)
            self.send_header("Location", value)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "nojson":
            return self._send(200, value, "text/html")
        if kind == "cut":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(value) + 4096))
            self.end_headers()
            self.wfile.write(value)
            self.wfile.flush()
            self.close_connection = True
            return
        if kind == "flood":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            self.close_connection = True
            piece = b" " * (1 << 20)
            try:
                for _ in range(value):
                    self.wfile.write(piece)
                    self.server.relay.flooded += len(piece)
            except OSError:
                pass
            return
        if kind == "silent":
            # Nothing is answered until the desk gives up and goes.
            self.connection.settimeout(300)
            try:
                while self.connection.recv(1):
                    pass
            except OSError:
                pass
            self.close_connection = True

    def _send(self, status, body, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
