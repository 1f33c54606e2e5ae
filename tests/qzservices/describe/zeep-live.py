#!/usr/bin/python3
"""Calls a live server through zeep, from its WSDL: zeep-live.py <WSDL URL> <session id>. Prints one line per call."""
import datetime
import json
import sys

import requests
import zeep
from zeep.helpers import serialize_object
from zeep.transports import Transport

wsdl, session_id = sys.argv[1:3]
session = requests.Session()
session.auth = ("demo", "demo")  # The description asks for a logon; the calls below do not send it.
client = zeep.Client(wsdl, transport=Transport(session=session))
session.auth = None
session.cookies.clear()  # That of the logon, too.
service = client.bind("Calculator", "CalculatorSoap")


def show(name, call):
    try:
        value = serialize_object(call())
        print(name, json.dumps(value, default=str, sort_keys=True))
    except zeep.exceptions.Fault as fault:
        print(name, "fault", fault.message)
    except zeep.exceptions.TransportError as error:
        print(name, "status", error.status_code)


show("Add", lambda: service.Add(A=2, B=3))
show("Echo", lambda: service.Echo(Text="h\u00e9llo <&>"))
show("Move", lambda: service.Move(Spot={"X": 1, "Y": 2}, By=10))
show("Split", lambda: service.Split(Text="a b"))
show("Darker", lambda: service.Darker(Shade="shDark"))
show("Sum", lambda: service.Sum(Values={"int": [1, 2, 3]}))
show("Later", lambda: service.Later(When=datetime.datetime(2024, 2, 28, 12, 0), Days=1.5))
show("Inspect", lambda: service.Inspect(Crate={"Title": "box", "Shade": "Dark", "Spots": {"TSpot": [{"X": 1, "Y": 2}]}}))
header = client.get_element("ns0:TQzAppServerSessionHeader")(SessionId=session_id, UserName="")
show("Secure", lambda: service.Secure(_soapheaders=[header]))
show("Anonymous", lambda: service.Secure())
show("Fail", lambda: service.Fail())
