find_package(Boost 1.81 CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)

qz_package(qznet
  FOLDERS Platform/http network
  LINKS qz::common
  USES Boost::headers CURL::libcurl OpenSSL::SSL PkgConfig::LIBZIP PkgConfig::INIH ZLIB::ZLIB)
