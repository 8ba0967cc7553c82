#!/usr/bin/env python3
"""Local HTTP server for the engine's download tests.

Binds 127.0.0.1 on an ephemeral port, prints the port on the first line of its standard
output, and serves until its standard input closes (so it never outlives the test process).

  /<file>                 a file of the --root folder
  /redirect/<path>        302 to /<path>
  /redirect-to?<address>  302 to the address given after "?" (percent-encoded)
  /status/<code>[/...]    that status with a short body
  /stall?<seconds>        waits before answering anything (30 s without a number)
  /trickle                promises 1000 bytes, then sends one a second
  /big?<bytes>            a body of that many bytes, without a length header
  /echo<anything>         the raw request target as the body
  /bytitle?title=<text>   the file bytitle/<slug>.html, the slug being the text before " / ",
                          lower case, blanks as "-" (a song's own page looked up by its title)
"""
import argparse
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

TYPES = {".html": "text/html", ".txt": "text/plain", ".jpg": "image/jpeg",
         ".png": "image/png", ".gif": "image/gif"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, *args):
        pass

    def send_body(self, code, body, ctype="text/plain", length=True):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        try:
            if path.startswith("/redirect/"):
                self.send_response(302)
                self.send_header("Location", "/" + path[len("/redirect/"):])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif path == "/redirect-to":
                self.send_response(302)
                self.send_header("Location", urllib.parse.unquote(query))
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif path.startswith("/status/"):
                code = int(path[len("/status/"):].split("/")[0])
                self.send_body(code, b"status page\n")
            elif path == "/stall":
                try:
                    seconds = float(query)
                except ValueError:
                    seconds = 30
                time.sleep(seconds)
                self.send_body(200, b"late\n")
            elif path == "/trickle":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                for _ in range(1000):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(1)
            elif path == "/big":
                self.close_connection = True
                self.send_body(200, b"x" * int(query), length=False)
            elif path == "/bytitle":
                title = urllib.parse.unquote(query.partition("title=")[2]).split(" / ")[0]
                slug = "-".join(title.strip().lower().split())
                local = os.path.join(self.root, "bytitle", slug + ".html")
                if not slug or "/" in slug or slug.startswith(".") or not os.path.isfile(local):
                    self.send_body(404, b"not found\n")
                    return
                with open(local, "rb") as f:
                    self.send_body(200, f.read(), "text/html")
            elif path.startswith("/echo"):
                self.send_body(200, self.path.encode("latin-1"))
            else:
                local = os.path.normpath(os.path.join(self.root, urllib.parse.unquote(path).lstrip("/")))
                if not local.startswith(os.path.abspath(self.root)) or not os.path.isfile(local):
                    self.send_body(404, b"not found\n")
                    return
                with open(local, "rb") as f:
                    body = f.read()
                self.send_body(200, body, TYPES.get(os.path.splitext(local)[1], "application/octet-stream"))
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.root)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
