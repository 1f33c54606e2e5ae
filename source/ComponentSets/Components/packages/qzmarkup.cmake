qz_package(qzmarkup
  FOLDERS xml
  LINKS qz::common
  STARTUP uQzJSON uQzSerializer uQzSerializerHelpers uQzJSONSerializer uQzXMLSerializer)
