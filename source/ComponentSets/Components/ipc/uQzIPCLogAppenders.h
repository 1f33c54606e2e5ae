#pragma once

// Appenders that send log entries to the separate log viewer program, over its pipe or by HTTP.

#include "ipc/logging/Appenders.h"
