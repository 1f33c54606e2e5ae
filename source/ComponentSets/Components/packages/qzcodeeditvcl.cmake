if(NOT QZ_UI)
  return()
endif()

qz_package(qzcodeeditvcl
  FOLDERS controls/codeeditor
  LINKS qz::controlsvcl qz::common
  STARTUP uQzCodePascalParser uQzCodeVBParser uQzCodeJSParser uQzCodeXmlParser uQzCodeSqlParser)
