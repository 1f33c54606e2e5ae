#!/usr/bin/python3
"""Prints what zeep makes of a WSDL file: one line per operation of the SOAP 1.1 port, with its input and output."""
import sys

import zeep

client = zeep.Client(sys.argv[1])
service = next(iter(client.wsdl.services.values()))
port = next(p for p in service.ports.values() if p.binding.name.localname.endswith("Soap"))
for name, operation in sorted(port.binding._operations.items()):
    print(f"{name}: {operation.input.signature()} -> {operation.output.signature()}")
