#pragma once

// The application server: modules, their registry, sessions with their events, and the session manager.

#include "ipc/appserver/AppServer.h"
#include "ipc/server/Attributes.h"
#include "ipc/server/Module.h"
#include "ipc/server/QueryParams.h"
#include "ipc/server/Registry.h"
#include "ipc/server/Session.h"
#include "ipc/server/SessionManager.h"
