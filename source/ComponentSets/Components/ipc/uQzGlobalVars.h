#pragma once

// A store of named values for the whole process, or for one thread: QzGlobalVars().

#include "ipc/globals/GlobalVars.h"
