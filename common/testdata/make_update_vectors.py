#!/usr/bin/env python3
"""Writes update-vectors.json: the version, Base64 and minisign cases that the common library, the host's
updater and the server's release code all run. The signatures are made here with an Ed25519 implementation
other than the one the programs use (Debian's python3-cryptography), from a fixed seed, so the file is
reproducible and a fault shared by signer and verifier cannot hide. The seed is a test value only."""
import base64
import hashlib
import json
import pathlib

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives import serialization


def key(seed_byte):
    private = Ed25519PrivateKey.from_private_bytes(bytes([seed_byte]) * 32)
    public = private.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
    return private, public


def b64(data):
    return base64.b64encode(data).decode()


def public_file(key_id, public):
    return "untrusted comment: minisign public key\n" + b64(b"Ed" + key_id + public) + "\n"


def signature_file(private, key_id, data, comment, prehash=True):
    message = hashlib.blake2b(data, digest_size=64).digest() if prehash else data
    signature = private.sign(message)
    global_signature = private.sign(signature + comment.encode())
    algorithm = b"ED" if prehash else b"Ed"
    return ("untrusted comment: signature from vexa-release secret key\n" + b64(algorithm + key_id + signature) +
            "\ntrusted comment: " + comment + "\n" + b64(global_signature) + "\n")


key_id = bytes(range(1, 9))
private, public = key(7)
other_private, _ = key(9)
data = b"vexa-terminal 1.0.31 package bytes\n"
comment = "timestamp:1767225600\tfile:vexa-terminal-1.0.31-linux-x86_64.tar.gz\tversion:1.0.31"
good = signature_file(private, key_id, data, comment)
altered = good.replace("version:1.0.31", "version:9.0.0")

vectors = {
    "versions": {
        # Each sorts strictly before the next.
        "ascending": [
            "0.9.0", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
            "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.9", "1.0.10", "1.0.30", "1.0.31", "1.1.0-1",
            "1.1.0-beta.2", "1.1.0-beta.10", "1.1.0", "2.0.0", "10.0.0",
        ],
        "equal": [["1.0.30", "v1.0.30"], ["1.0.30", "1.0.30+build.5"], ["1.1.0-beta.10+a.b", "1.1.0-beta.10+c"]],
        # What the text of a parsed version reads.
        "text": [["v1.2.3-rc.1+build.7", "1.2.3-rc.1"], ["1.0.30", "1.0.30"]],
        "invalid": [
            "", "1", "1.0", "1.0.0.0", "01.0.0", "1.x.0", "1.0.0-", "1.0.0-a..b", "1.0.0-01", "1.0.0+",
            "1.0.0+a..b", "one", "1.0.0-beta$", "99999999999999999999.0.0", " 1.0.0", "1.0.0 ",
        ],
    },
    "base64": {
        "pairs": [["", ""], ["f", "Zg=="], ["fo", "Zm8="], ["foo", "Zm9v"], ["foob", "Zm9vYg=="],
                  ["fooba", "Zm9vYmE="], ["foobar", "Zm9vYmFy"]],
        # Decoded with the line end a file leaves.
        "lenient": [["Zm9vYmFy\n", "foobar"], ["  Zm9v\r\n", "foo"]],
        "invalid": ["Zg", "Zm9v YmFy", "Zm9v!", "Zm9vYmFy====", "-_-_"],
    },
    "minisign": {
        "public_key": b64(public_file(key_id, public).encode()),
        "data": data.decode(),
        "cases": [
            {"name": "prehashed signature", "signature": good, "trusted_comment": comment},
            {"name": "signature file as Base64", "signature": b64(good.encode()), "trusted_comment": comment},
            {"name": "legacy signature over the bytes",
             "signature": signature_file(private, key_id, data, comment, prehash=False), "trusted_comment": comment},
            {"name": "other data", "data": data.decode() + "tampered", "signature": good,
             "error": "does not match"},
            {"name": "altered trusted comment", "signature": altered, "error": "trusted comment"},
            {"name": "another key under the same id",
             "signature": signature_file(other_private, key_id, data, comment), "error": "does not match"},
            {"name": "another key id", "signature": signature_file(private, bytes(8), data, comment),
             "error": "another key"},
            {"name": "not a signature", "signature": "untrusted comment: x\nRWQ=\n", "error": "not a minisign"},
        ],
        "comment_fields": {"timestamp": "1767225600", "file": "vexa-terminal-1.0.31-linux-x86_64.tar.gz",
                           "version": "1.0.31"},
    },
}

out = pathlib.Path(__file__).with_name("update-vectors.json")
out.write_text(json.dumps(vectors, indent=2) + "\n")
