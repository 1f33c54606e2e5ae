#pragma once

// The functions of the cryptography layer, on which the components rest. Each is bound on its first call, and raises
// EQzCryptException or a descendant when it fails, unless its comment says otherwise. Any thread may call them.

#include "crypt/wincrypt/Binding.h"
#include "crypt/wincrypt/Encoding.h"
#include "crypt/wincrypt/Exceptions.h"
#include "crypt/wincrypt/Formats.h"
#include "crypt/wincrypt/Providers.h"
