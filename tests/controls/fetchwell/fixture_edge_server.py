#!/usr/bin/env python3
"""Local HTTP(S) server for the download control's edge cases: the engine's fixture server
(tests/engine/fixture_http_server.py: files, /redirect-to?<address>, ...) with one path more,
speaking HTTPS when the --root folder holds cert.pem and key.pem.

  /drip?<rate>&<seconds>     promises rate*seconds bytes, then sends <rate> bytes each second
  /burst?<bytes>&<seconds>   promises twice <bytes>, sends <bytes> at once, then nothing for
                             <seconds>
"""
import os
import ssl
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "engine"))
import fixture_http_server as base  # noqa: E402


class Handler(base.Handler):
    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path not in ("/drip", "/burst"):
            super().do_GET()
            return
        rate, seconds = (int(v) for v in query.split("&"))
        burst = path == "/burst"
        try:
            self.send_response(200)
            self.send_header("Content-Length", str(2 * rate if burst else rate * seconds))
            self.end_headers()
            self.wfile.flush()
            if burst:
                self.wfile.write(b"b" * rate)
                self.wfile.flush()
                time.sleep(seconds)
                return
            for _ in range(seconds):
                if rate:
                    self.wfile.write(b"d" * rate)
                    self.wfile.flush()
                time.sleep(1)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Server(base.ThreadingHTTPServer):
    def server_activate(self):
        super().server_activate()
        cert = os.path.join(Handler.root, "cert.pem")
        key = os.path.join(Handler.root, "key.pem")
        if os.path.isfile(cert) and os.path.isfile(key):
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
            self.socket = context.wrap_socket(self.socket, server_side=True)

    def handle_error(self, request, client_address):
        pass  # a client that drops a TLS handshake or a drip is no error of the server


if __name__ == "__main__":
    base.Handler = Handler
    base.ThreadingHTTPServer = Server
    base.main()
