# Where the suite installs, and its Debian package.

include(GNUInstallDirs)
# The programs, their language and help files and the setup step live together in one folder:
# each program finds its files beside its own path, so any prefix works.
set(SOLVANE_INSTALL_APPDIR lib/solvane CACHE STRING "Folder of the programs, under the prefix")
# Under /usr the autostart entry goes to /etc/xdg/autostart; elsewhere it stays under the prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(autostart_default /etc/xdg/autostart)
else()
  set(autostart_default ${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart)
endif()
set(SOLVANE_INSTALL_AUTOSTARTDIR ${autostart_default} CACHE STRING
    "Folder of KavelUpdate's (disabled) autostart entry")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solvane)
set(CPACK_PACKAGE_VENDOR Solvane)
set(CPACK_PACKAGE_CONTACT "Solvane <contact@solvane.fr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "French resistor colour-code calculator and quiz results manager")
# CPack puts the summary above this text itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The Solvane suite: Colorohm, a resistor colour-code calculator; Tallyra,\n\
the results manager of the Mentiva quiz; KavelRepair, a wizard that checks\n\
the machine against each installed application's needs; KavelUpdate, a\n\
wizard that offers newer versions of the installed applications.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's French texts are read at run time, not linked; so is libcups, loaded at the first print;
# xdg-utils opens documents and addresses.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libcups2, xdg-utils")
# Colorohm's uninstaller removes the package through pkexec; without it, it tells the user what to
# type instead.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm ${PROJECT_SOURCE_DIR}/packaging/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
