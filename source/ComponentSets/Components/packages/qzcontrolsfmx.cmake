if(NOT QZ_UI)
  return()
endif()

qz_package(qzcontrolsfmx
  FOLDERS controls/fmx
  LINKS qz::controls
  STARTUP FMX_uQzBoxes)
