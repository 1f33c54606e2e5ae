#pragma once

// RSA keys between key blobs, DER and PEM.

#include "crypt/utils/DERStream.h"
#include "crypt/utils/KeyBlobs.h"
#include "crypt/utils/Pem.h"
