#pragma once

// Certificates, their stores, and signed and enveloped messages. docs/certificates.md introduces them.

#include "crypt/certstore/CryptMessage.h"
#include "crypt/certstore/MemoryStore.h"
#include "crypt/certstore/SystemStore.h"
#include "crypt/wincrypt/Exceptions.h"
