# The system configuration folder of the package, as dpkg names its conffiles.
set(BRENVIK_PACKAGE_CONFIG_DIR /etc/brenviktool)

# brenvik_install_default_settings(<file>)
# Installs a program's default settings file where an administrator edits it:
# "brenviktool" in the system configuration folder (/etc/brenviktool for the
# /usr prefix, as in the Debian package, which marks it a conffile; else
# <prefix>/etc/brenviktool), with a symbolic link of the same name in the
# program folder, through which the programs read it (absolute from /usr into
# /etc, else relative). The folder is chosen
# when installing, since `cmake --install --prefix` and CPack set the prefix
# only then.
function(brenvik_install_default_settings file)
  install(CODE "set(BRENVIK_SETTINGS_FILE [[${file}]])
set(BRENVIK_PROGRAM_INSTALL_DIR [[${BRENVIK_INSTALL_DIR}]])
set(BRENVIK_PACKAGE_CONFIG_DIR [[${BRENVIK_PACKAGE_CONFIG_DIR}]])")
  install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDefaultSettings.cmake)
endfunction()
