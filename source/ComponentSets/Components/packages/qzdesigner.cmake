# The registry that design-time packages fill and a development environment reads. Headless.
qz_package(qzdesigner
  FOLDERS Platform/designer
  LINKS qz::rtl)
