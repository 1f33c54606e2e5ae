qz_package(qzcommon
  FOLDERS common
  LINKS qz::rtl)
