#pragma once

// The invoker of the REST protocol, which names a method after the verb and the resource.

#include "ipc/invoke/RESTInvoker.h"
#include "ipc/uQzJSONInvoker.h"
