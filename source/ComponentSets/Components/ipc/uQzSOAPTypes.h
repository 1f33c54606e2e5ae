#pragma once

// What a SOAP client and its callers share: versions, namespaces, faults, the response document and the SOAP
// date-time object. docs/soap-client.md is the introduction.

#include "ipc/soap/Envelope.h"
#include "ipc/soap/Interfaces.h"
#include "ipc/soap/Response.h"
#include "ipc/soap/Types.h"
#include "ipc/soap/XSDateTime.h"
