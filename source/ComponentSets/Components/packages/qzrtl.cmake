# The class library that every package stands on.
find_package(fmt REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)

qz_package(qzrtl
  FOLDERS Platform/rtl
  LINKS Threads::Threads
  USES fmt::fmt ICU::uc ICU::i18n)
