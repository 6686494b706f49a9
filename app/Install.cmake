# Installing the game: the program, its desktop entry and icon in the standard places, and a
# Debian package that pulls in the Qt parts it needs.
include(GNUInstallDirs)
install(TARGETS quarnix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The room server beside the window: it starts one for online play on this machine.
if(TARGET quarnix-rooms)
    install(TARGETS quarnix-rooms RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/quarnix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/quarnix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/io.github.quarnix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnix)

# `cpack --config <build>/CPackConfig.cmake` makes quarnix_<version>_<arch>.deb; scripts/package.sh
# does it from a Release build of its own. The binaries go in stripped. The shared libraries are
# found by dpkg-shlibdeps; the QML modules and plugins the window loads at run time are not linked,
# so they are named here.
set(CPACK_PACKAGE_NAME quarnix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quarnix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mill board game: Nine Men's Morris and relatives for two or three players")
set(CPACK_PACKAGE_CONTACT "Quarnix developers <quarnix@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qt6-qpa-plugins, libqt6svg6, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
