#!/usr/bin/python3
"""An SMTP server for tests on 127.0.0.1.

Writes its port to --ready once it listens, stores each accepted message as N.eml with its envelope in
N.json, refuses recipients whose address starts with "refuse" and messages to one that starts with
"policy", and runs until it gets SIGTERM.
"""
import argparse
import json
import os
import signal
import socket
import ssl

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refuse"):
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(address.startswith("policy") for address in envelope.rcpt_tos):
            return "554 5.7.1 Message refused by local policy"
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        with open(base + ".json", "w") as out:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "tls": session.ssl is not None, "authenticated": bool(session.authenticated),
                       "peer": list(session.peer)}, out)
        return "250 Message accepted"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--login", help="user:password the server accepts")
    parser.add_argument("--any-size", action="store_true", help="accept messages of any size")
    args = parser.parse_args()

    options = {"data_size_limit": None} if args.any_size else {}
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        options.update(tls_context=context, require_starttls=True)
    if args.login:
        user, password = args.login.split(":", 1)

        def authenticate(server, session, envelope, mechanism, auth_data):
            if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
                    and auth_data.password.decode() == password:
                return AuthResult(success=True)
            return AuthResult(success=False, handled=False)

        options.update(authenticator=authenticate, auth_required=True)

    controller = Controller(Handler(args.folder), hostname="127.0.0.1", port=free_port(), **options)
    controller.start()
    with open(args.ready + ".part", "w") as out:
        out.write(str(controller.port))
    os.rename(args.ready + ".part", args.ready)
    signal.sigwait({signal.SIGTERM, signal.SIGINT})
    controller.stop()


if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
    main()
