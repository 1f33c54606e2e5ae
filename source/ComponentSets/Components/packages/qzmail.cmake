# The mail core that the mail components plug into, with a provider that lives in memory. Headless.
qz_package(qzmail
  FOLDERS Platform/mail
  LINKS qz::rtl)
