# The design-time registration of the Exchange session for FMX forms.
if(NOT QZ_UI)
  return()
endif()

qz_package(qzexchangedesignfmx
  FOLDERS design
  LINKS qz::designer qz::exchange)
