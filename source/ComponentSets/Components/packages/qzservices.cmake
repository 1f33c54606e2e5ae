qz_package(qzservices
  FOLDERS ipc
  LINKS qz::net qz::cipher qz::markup
  STARTUP uQzInvoker uQzAppServer uQzSOAPTypes uQzIPCLogAppenders uQzGlobalVars
  # In the reverse order.
  SHUTDOWN uQzGlobalVars uQzAppServer)
