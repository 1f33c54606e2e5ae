find_package(Boost 1.81 CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)

qz_package(qznet
  FOLDERS Platform/http network
  LINKS qz::common
  USES Boost::headers CURL::libcurl OpenSSL::SSL)
