#pragma once

// Hashes, signatures, keys and ciphers through the component TQzCSP. docs/cryptography.md introduces it.

#include "crypt/csp/Csp.h"
#include "crypt/wincrypt/Exceptions.h"
