qz_package(qzmarkup
  FOLDERS xml
  LINKS qz::common
  STARTUP uQzJSON uQzXMLDOM uQzXPath uQzSerializer uQzSerializerHelpers uQzJSONSerializer uQzXMLSerializer
  SHUTDOWN uQzXPath uQzXMLDOM)
