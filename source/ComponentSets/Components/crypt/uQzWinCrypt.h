#pragma once

// The functions of the cryptography layer, on which the components rest. Each is bound on its first call, and raises
// EQzCryptException or a descendant when it fails, unless its comment says otherwise; a failure whose error code is 0
// raises nothing and gives false, null or 0. Any thread may call them.
//
// A form that takes the caller's buffer returns the size of the data, and with a null buffer only that.

#include "crypt/wincrypt/Certificates.h"
#include "crypt/wincrypt/Encoding.h"
#include "crypt/wincrypt/Formats.h"
#include "crypt/wincrypt/Messages.h"
#include "crypt/wincrypt/Providers.h"
#include "crypt/wincrypt/Stores.h"
#include "crypt/wincrypt/Unavailable.h"
