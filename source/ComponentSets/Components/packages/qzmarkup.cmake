qz_package(qzmarkup
  FOLDERS xml
  LINKS qz::common
  STARTUP uQzJSON uQzXPath uQzSerializer uQzSerializerHelpers uQzJSONSerializer uQzXMLSerializer)
