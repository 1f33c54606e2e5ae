#pragma once

// How an application marks what may be called, and the base of the invokers that make the calls.

#include "ipc/invoke/Attributes.h"
#include "ipc/invoke/Invoker.h"
