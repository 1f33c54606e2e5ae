if(NOT QZ_UI)
  return()
endif()

qz_package(qzcontrolsvcl
  FOLDERS controls/vcl
  LINKS qz::controls
  STARTUP VCL_uQzBoxes)
