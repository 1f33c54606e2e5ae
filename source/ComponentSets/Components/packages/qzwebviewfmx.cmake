# A library of its own, so that only an application that shows web pages loads the browser engine.
if(NOT QZ_UI)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)

qz_package(qzwebviewfmx
  FOLDERS controls/webview
  LINKS qz::common qz::ui Qt6::WebEngineWidgets)
