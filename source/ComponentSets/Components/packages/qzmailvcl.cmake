# The user interface of a mail session: the session component, Outlook's send/receive, the folder dialog and the
# viewers of tables and properties.
if(NOT QZ_UI)
  return()
endif()

qz_package(qzmailvcl
  FOLDERS mapi
  LINKS qz::mail qz::ui
  STARTUP VCL_uQzMAPISession VCL_fQzMAPIFolderDialog VCL_fQzMAPIFields VCL_fQzMAPIProperties)
