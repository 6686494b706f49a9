# Run at install time (cmake --install, cpack), when the final prefix is known: the unit names the
# installed program, and the settings go to /etc/default for a system install (prefix /usr), else
# beside the prefix, so that an install to /usr/local or a home folder needs no root.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(envDir "/etc/default")
else()
    set(envDir "${CMAKE_INSTALL_PREFIX}/etc/default")
endif()
set(QUARNIX_ROOMS_ENV_FILE "${envDir}/quarnix-rooms")
set(QUARNIX_ROOMS_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${QUARNIX_BINDIR}/quarnix-rooms")
configure_file("${QUARNIX_SYSTEMD_DIR}/quarnix-rooms.service.in" "${QUARNIX_STAGE_DIR}/quarnix-rooms.service" @ONLY)
file(INSTALL "${QUARNIX_STAGE_DIR}/quarnix-rooms.service" DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
# An operator's edited settings are kept on reinstall.
if(NOT EXISTS "$ENV{DESTDIR}${QUARNIX_ROOMS_ENV_FILE}")
    file(INSTALL "${QUARNIX_SYSTEMD_DIR}/quarnix-rooms.default" DESTINATION "${envDir}"
         RENAME quarnix-rooms PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
