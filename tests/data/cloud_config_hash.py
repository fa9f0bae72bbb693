#!/usr/bin/env python3
"""Independent computation of the configuration hash fixture.

Writes cloud_config_canonical.txt (the canonical text) beside this script and prints its
hash. The document is what the hash covers for the profile and settings that
tests/cloud/tst_cloud_config.cpp builds: the payload without the local id and times.
"""
import base64
import hashlib
import json
import pathlib

document = {
    "profile": {
        "name": "Caf\u00e9 \U0001F600",
        "controllers": [
            {
                "id": "https://10.0.0.1/proxy/network/integration/v1",
                "name": "Main",
                "host": "10.0.0.1",
                "apiKey": "k1",
                "certFingerprint": "ab" * 32,
                "viaProxy": True,
            },
            {"id": "https://b.local/proxy/network/integration/v1", "name": "B", "host": "b.local", "apiKey": "k2"},
        ],
    },
    "settings": {
        "wifi": {"\uff21": 1, "\U0001F600": 2, "B": 3, "a": 4, "": {"z": [], "y": {}}},
        "text": "tab\there \"q\" back\\ ctrl\u0001 \u00e9 \U0001F600 del\u007f",
        "validity_presets": [30, 60, 1440],
        "flag": False,
        "language": None,
        "neg": -5,
    },
}


def canonical(value):
    if isinstance(value, dict):
        # UTF-16 code-unit order, not code-point order.
        keys = sorted(value, key=lambda k: k.encode("utf-16-be"))
        return "{" + ",".join(json.dumps(k, ensure_ascii=False) + ":" + canonical(value[k]) for k in keys) + "}"
    if isinstance(value, list):
        return "[" + ",".join(canonical(v) for v in value) + "]"
    return json.dumps(value, ensure_ascii=False)


text = canonical(document)
(pathlib.Path(__file__).parent / "cloud_config_canonical.txt").write_text(text, encoding="utf-8")
digest = hashlib.sha256(text.encode("utf-8")).digest()
print(base64.urlsafe_b64encode(digest).rstrip(b"=").decode())
