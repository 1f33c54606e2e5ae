#pragma once

// The invoker of the SOAP protocol, which reads the request envelope and writes the response element.

#include "ipc/invoke/SOAPInvoker.h"
#include "ipc/uQzInvoker.h"
