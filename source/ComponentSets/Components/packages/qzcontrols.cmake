# The one implementation behind the twins of qzcontrolsvcl and qzcontrolsfmx.
if(NOT QZ_UI)
  return()
endif()

qz_package(qzcontrols
  FOLDERS controls/shared
  LINKS qz::common qz::ui)
