# What the desktop packages need of the toolkit.
if(NOT QZ_UI)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
find_package(GIF REQUIRED)

qz_package(qzui
  FOLDERS Platform/ui
  LINKS qz::rtl Qt6::Widgets
  USES GIF::GIF Qt6::DBus)
# The desktop's notification service reaches a slot only through the meta-object compiler.
set_target_properties(qzui PROPERTIES AUTOMOC ON)
