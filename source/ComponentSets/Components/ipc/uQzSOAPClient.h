#pragma once

// Calls SOAP services, with WS-Addressing and a WS-Security UsernameToken. docs/soap-client.md is the introduction.

#include "ipc/soap/Client.h"
#include "ipc/uQzSOAPTypes.h"
