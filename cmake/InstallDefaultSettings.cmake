# Run by `cmake --install` (see brenvik_install_default_settings): installs
# BRENVIK_SETTINGS_FILE into the configuration folder and links it from the
# program folder BRENVIK_PROGRAM_INSTALL_DIR (relative to the prefix). With
# the /usr prefix the folder is BRENVIK_PACKAGE_CONFIG_DIR, as the system's
# configuration lies in /etc; with any other prefix it is below it. A link
# from /usr into /etc is absolute, as Debian's policy asks of a link between
# two top-level folders (a package unpacked into a scratch root re-points
# it there); below any other prefix it is relative, so that the installed
# tree can be moved whole.
get_filename_component(name ${BRENVIK_SETTINGS_FILE} NAME)
set(program_dir ${CMAKE_INSTALL_PREFIX}/${BRENVIK_PROGRAM_INSTALL_DIR})
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(config_dir ${BRENVIK_PACKAGE_CONFIG_DIR})
  set(target ${config_dir}/${name})
else()
  set(config_dir ${CMAKE_INSTALL_PREFIX}/etc/brenviktool)
  file(RELATIVE_PATH target ${program_dir} ${config_dir}/${name})
endif()
file(INSTALL DESTINATION ${config_dir} TYPE FILE FILES ${BRENVIK_SETTINGS_FILE})

message(STATUS "Installing: $ENV{DESTDIR}${program_dir}/${name} -> ${target}")
file(MAKE_DIRECTORY $ENV{DESTDIR}${program_dir})
file(CREATE_LINK ${target} $ENV{DESTDIR}${program_dir}/${name} SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${program_dir}/${name})
