# The class library that every package stands on.
find_package(fmt REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(LibXslt REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

qz_package(qzrtl
  FOLDERS Platform/rtl
  LINKS Threads::Threads
  USES fmt::fmt OpenSSL::Crypto ICU::uc ICU::i18n PkgConfig::PCRE2 LibXslt::LibXslt LibXml2::LibXml2)
