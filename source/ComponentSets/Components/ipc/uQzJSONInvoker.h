#pragma once

// The invoker of the JSON and JSONP protocols, and its readers of JSON, form and XML arguments.

#include "ipc/invoke/JSONInvoker.h"
#include "ipc/uQzInvoker.h"
