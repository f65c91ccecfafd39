#!/usr/bin/env python3
"""A local SMTP server for the mail tests, on loopback and a free port (printed as "PORT n").

--cert/--key: STARTTLS offered, and AUTH only after it. Without them no STARTTLS is offered but
AUTH is advertised in the clear, so a client that would send its password unencrypted does.
--log: every byte the client sent (decrypted after STARTTLS), and "CONNECT" per connection.
--mail: the accepted message as JSON (envelope, decoded headers and body).
The server stops when its standard input closes.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

args = None


def log(data):
    with open(args.log, "ab") as f:
        f.write(data)


class Recorder:
    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.compat32)
        body = message.get_payload(decode=True) or b""
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_to": envelope.rcpt_tos,
            "from": str(email.header.make_header(email.header.decode_header(message["From"]))),
            "to": message["To"],
            "subject": str(email.header.make_header(email.header.decode_header(message["Subject"]))),
            "charset": message.get_content_charset(),
            "body": body.decode(message.get_content_charset() or "ascii"),
        }
        with open(args.mail, "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        return "250 OK"


class LoggingSMTP(SMTP):
    def connection_made(self, transport):
        log(b"CONNECT\n")
        super().connection_made(transport)

    def data_received(self, data):
        log(data)
        super().data_received(data)


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode()
          and auth_data.password == args.password.encode())
    return AuthResult(success=ok, handled=False)


async def main():
    loop = asyncio.get_running_loop()
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    def factory():
        return LoggingSMTP(Recorder(), hostname="localhost", tls_context=context,
                           require_starttls=context is not None, auth_require_tls=context is not None,
                           authenticator=authenticator)
    server = await loop.create_server(factory, "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.buffer.read)
    server.close()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--mail", required=True)
    args = parser.parse_args()
    asyncio.run(main())
