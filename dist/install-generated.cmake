# Runs at install time (install(SCRIPT)), when CMAKE_INSTALL_PREFIX is the prefix really used and
# DESTDIR, if set, is the staging root. The CORVANTA_* variables come from dist/CMakeLists.txt.

# An absolute folder for a GNUInstallDirs value that may be relative to the prefix.
function(corvanta_absolute out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

corvanta_absolute(bindir "${CORVANTA_BINDIR}")
corvanta_absolute(CORVANTA_LIBEXECDIR "${CORVANTA_LIBEXECDIR_REL}")
corvanta_absolute(CORVANTA_DATADIR "${CORVANTA_DATADIR_REL}")
corvanta_absolute(mandir "${CORVANTA_MANDIR_REL}")
set(CORVANTA_PROGRAM "${bindir}/corvanta")
set(CORVANTA_MODULE "${CORVANTA_LIBEXECDIR}/xscreensaver/corvanta")

# The module is a relative link to the program, so it holds in a DESTDIR and in a package.
set(module_dir "$ENV{DESTDIR}${CORVANTA_LIBEXECDIR}/xscreensaver")
file(MAKE_DIRECTORY "${module_dir}")
file(RELATIVE_PATH link_target "${CORVANTA_LIBEXECDIR}/xscreensaver" "${CORVANTA_PROGRAM}")
message(STATUS "Installing: ${module_dir}/corvanta -> ${link_target}")
file(REMOVE "${module_dir}/corvanta")
file(CREATE_LINK "${link_target}" "${module_dir}/corvanta" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CORVANTA_MODULE}")

# A folder of this install's own: two installs at once to other prefixes must not share one.
string(RANDOM LENGTH 12 stage_key)
set(stage "${CORVANTA_STAGE_DIR}/${stage_key}")
file(MAKE_DIRECTORY "${stage}")
configure_file("${CORVANTA_DIST_DIR}/corvanta.desktop.in" "${stage}/corvanta.desktop" @ONLY)
configure_file("${CORVANTA_DIST_DIR}/corvanta-setup.desktop.in" "${stage}/corvanta-setup.desktop"
               @ONLY)
file(READ "${CORVANTA_OPTIONS_ROFF}" CORVANTA_OPTIONS)
string(STRIP "${CORVANTA_OPTIONS}" CORVANTA_OPTIONS)
configure_file("${CORVANTA_DIST_DIR}/corvanta.6" "${stage}/corvanta.6" @ONLY)
configure_file("${CORVANTA_DIST_DIR}/corvanta.metainfo.xml.in" "${stage}/${CORVANTA_APPSTREAM_ID}.metainfo.xml"
               @ONLY)

# Manual pages go in compressed, as Debian wants them; man reads them so everywhere.
execute_process(COMMAND gzip -9nf "${stage}/corvanta.6" RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip of the manual page failed: ${gzip_result}")
endif()

set(perms PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${stage}/corvanta.desktop" ${perms}
     DESTINATION "${CORVANTA_DATADIR}/applications/screensavers")
file(INSTALL "${stage}/corvanta-setup.desktop" ${perms} DESTINATION "${CORVANTA_DATADIR}/applications")
file(INSTALL "${stage}/corvanta.6.gz" ${perms} DESTINATION "${mandir}/man6")
file(INSTALL "${stage}/${CORVANTA_APPSTREAM_ID}.metainfo.xml" ${perms}
     DESTINATION "${CORVANTA_DATADIR}/metainfo")
file(REMOVE_RECURSE "${stage}")
