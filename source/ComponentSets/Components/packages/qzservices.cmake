qz_package(qzservices
  FOLDERS ipc
  LINKS qz::net qz::cipher qz::markup
  STARTUP uQzInvoker uQzAppServer
  SHUTDOWN uQzAppServer)
