# The design-time registration of the Exchange session for FMX forms. It draws nothing, so it needs no toolkit.
qz_package(qzexchangedesignfmx
  FOLDERS design
  LINKS qz::designer qz::exchange)
