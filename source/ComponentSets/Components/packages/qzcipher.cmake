find_package(OpenSSL 3 REQUIRED)

qz_package(qzcipher
  FOLDERS Platform/cryptoapi crypt
  LINKS qz::common
  USES OpenSSL::Crypto
  STARTUP CryptoApi uQzCertStore
  SHUTDOWN uQzWinCrypt)
