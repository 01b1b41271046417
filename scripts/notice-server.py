#!/usr/bin/env python3
"""The sample run's notice endpoint: serves one folder over HTTPS on 127.0.0.1.

notice-server.py ROOT CERT KEY [--max-seconds N]
Prints "listening <port>" once the socket is bound (port chosen by the system), then serves
GET requests for files under ROOT until it is stopped or N seconds (default 60) have passed.
"""
import argparse
import functools
import http.server
import ssl
import sys
import threading


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def main():
    a = argparse.ArgumentParser()
    a.add_argument("root")
    a.add_argument("cert")
    a.add_argument("key")
    a.add_argument("--max-seconds", type=float, default=60)
    args = a.parse_args()
    handler = functools.partial(Quiet, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Timer(args.max_seconds, server.shutdown).start()
    print("listening", server.server_address[1], flush=True)
    server.serve_forever()
    sys.exit(0)


if __name__ == "__main__":
    main()
