#!/usr/bin/python3
"""Sends values of every kind through a live server's WSDL and compares what comes back:
zeep-roundtrip.py <WSDL URL> <binding name>. Prints one line per call."""
import base64
import datetime
import json
import sys

import requests
import zeep
from zeep.helpers import serialize_object
from zeep.transports import Transport

wsdl, binding = sys.argv[1:3]
session = requests.Session()
session.auth = ("demo", "demo")  # For the description; the calls need none.
client = zeep.Client(wsdl, transport=Transport(session=session))
service = client.bind("Roundtrip", binding)


def text(value):
    if isinstance(value, bytes):
        return json.dumps(base64.b64encode(value).decode())
    return json.dumps(serialize_object(value), default=str, sort_keys=True)


def plain(value):
    """zeep hands back an array type, which wraps one repeated element, as the list of its items."""
    value = serialize_object(value)
    if isinstance(value, dict) and len(value) == 1 and isinstance(next(iter(value.values())), list):
        return next(iter(value.values()))
    return value


def same(name, value):
    try:
        back = getattr(service, name)(Value=value)
        print(name, "equal" if plain(back) == plain(value) else "differs: " + text(back), text(value))
    except zeep.exceptions.Error as error:
        print(name, "failed:", error.message)


same("Shades", "[shLight,shDeep]")
same("Shades", "[]")
same("Shade", "shDeep")
same("Spots", {"TSpot": [{"X": 1, "Y": 2}, {"X": -3, "Y": 4}]})
same("Numbers", {"int": [1, 2, 3]})
same("Spot", {"X": 5, "Y": 6})
same("Moment", datetime.datetime(2024, 2, 28, 12, 34, 56, 789000))
same("Bytes", b"\x00\x01hi\xff")
# The other forms that the description lists.
print("Shade", '"Deep"', "gives", text(service.Shade(Value="Deep")))
print("Shades", '"Light, Pale"', "gives", text(service.Shades(Value="Light, Pale")))
try:
    service.Shade(Value="Pink")
except zeep.exceptions.Fault as fault:
    print("Shade", '"Pink"', "fault", json.dumps(fault.message), fault.code)
