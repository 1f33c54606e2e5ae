# The Exchange Web Services session component, bare. Headless.
qz_package(qzexchange
  FOLDERS Platform/exchange
  LINKS qz::rtl)
