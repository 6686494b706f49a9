#!/usr/bin/env python3
"""Slow-header and half-open floods from one loopback address while honest clients connect from
another: how many honest clients get in. Loopback only (127.0.0.0/8), bounded in count and time.

    python3 bench/rooms/address_flood.py build/server/quarnix-rooms [--flood 2000] [--honest 23]
"""
import argparse, base64, json, os, resource, socket, subprocess, sys, time

def masked_text(payload: bytes) -> bytes:
    head = b"\x81" + (bytes([0x80 | len(payload)]) if len(payload) < 126
                      else bytes([0x80 | 126]) + len(payload).to_bytes(2, "big"))
    return head + b"\0\0\0\0" + payload  # a zero mask leaves the bytes as they are

def honest(port, source, deadline):
    s = socket.socket()
    s.settimeout(max(0.1, deadline - time.monotonic()))
    try:
        s.bind((source, 0))
        s.connect(("127.0.0.1", port))
        key = base64.b64encode(os.urandom(16)).decode()
        s.sendall(("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        got = b""
        while b"\r\n\r\n" not in got:
            chunk = s.recv(4096)
            if not chunk: return False, s
            got += chunk
        if b" 101 " not in got.split(b"\r\n")[0]: return False, s
        s.sendall(masked_text(json.dumps({"type": "hello", "version": "1.2.2"}).encode()))
        rest = got.split(b"\r\n\r\n", 1)[1]
        while b"welcome" not in rest:
            chunk = s.recv(4096)
            if not chunk: return False, s
            rest += chunk
        return True, s
    except OSError:
        return False, s

def main():
    a = argparse.ArgumentParser()
    a.add_argument("binary")
    a.add_argument("--flood", type=int, default=2000)
    a.add_argument("--honest", type=int, default=23)
    a.add_argument("--max-connections", default="1500")
    o = a.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    server = subprocess.Popen([o.binary, "--address", "127.0.0.1", "--port", "0", "--threads", "2",
                               "--max-connections", o.max_connections, "--handshake-timeout", "30"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()
        port = int(line.rsplit(":", 1)[1].split()[0])
        flood, reset = [], 0
        for i in range(o.flood):
            s = socket.socket()
            s.bind(("127.0.0.2", 0))
            s.setblocking(False)
            try:
                s.connect_ex(("127.0.0.1", port))
            except OSError:
                pass
            flood.append(s)
        time.sleep(0.2)
        for i, s in enumerate(flood):
            if i % 2 == 0:
                try:
                    s.send(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgr")  # never finished
                except OSError:
                    reset += 1
        time.sleep(0.5)
        deadline = time.monotonic() + 20
        results = [honest(port, "127.0.0.3", deadline) for _ in range(o.honest)]
        ok = sum(1 for good, _ in results if good)
        print(f"flood {o.flood} from 127.0.0.2 (half slow headers, half silent), "
              f"max-connections {o.max_connections}: {ok} of {o.honest} honest clients from 127.0.0.3 got in")
        for _, s in results: s.close()
        for s in flood: s.close()
    finally:
        server.terminate()
        server.wait(timeout=10)

if __name__ == "__main__":
    sys.exit(main())
