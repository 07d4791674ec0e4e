# The Debian package: `make package` (or `cpack -G DEB` in the build folder)
# makes paydove_<version>_<arch>.deb from the install rules of install.cmake.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "paydove")
set(CPACK_PACKAGE_VENDOR "Paydove")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Paydove developers <paydove@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal ledger of credit cards with a repayment reminder")
set(CPACK_PACKAGE_DESCRIPTION
    "Paydove keeps one user's credit cards, spending, repayments and instalments\n\
in an encrypted file, works out each card's amount due from its billing day,\n\
and reminds the user of the amounts due at logon. Chinese user interface.\n\
Licence: GPL-3.0-or-later.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The Debian generator installs into a staging root with this prefix, so the
# install rules that read the prefix when they run (the menu entry names the
# programs by their absolute path) see /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PAYDOVE_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/DebianStrip.cmake")

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese text on any desktop; the standard buttons in Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
