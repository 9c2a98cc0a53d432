# The optimised builds (Release, RelWithDebInfo: the programs as shipped and
# packaged) take Debian's hardening build flags, those of dpkg-buildflags
# with hardening=+all: the programs parse outside files and talk HTTP.
# Checked calls of the C library (_FORTIFY_SOURCE), stack protection and
# stack clash protection, control-flow protection code where the processor
# has it, format strings refused where they could be an attack, read-only
# relocations and immediate binding. The compiler makes position-independent
# executables already. The fuzz and sanitized builds, instrumented by their
# sanitizers, keep their own flags.
option(BRENVIK_HARDENING "Build Release and RelWithDebInfo with Debian's hardening flags" ON)
if(BRENVIK_HARDENING AND NOT BRENVIK_FUZZ AND NOT BRENVIK_SANITIZE)
  include(CheckCXXCompilerFlag)
  set(hardening_compile -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  check_cxx_compiler_flag(-fcf-protection BRENVIK_HAS_CF_PROTECTION)
  if(BRENVIK_HAS_CF_PROTECTION)
    list(APPEND hardening_compile -fcf-protection)
  endif()
  set(optimised $<CONFIG:Release,RelWithDebInfo>)
  add_compile_definitions($<${optimised}:_FORTIFY_SOURCE=2>)
  add_compile_options("$<${optimised}:${hardening_compile}>")
  add_link_options("$<${optimised}:LINKER:-z,relro,-z,now>")
endif()
# Whether this build's programs carry the flags: the package test checks them
# with hardening-check only then (a Debug build or BRENVIK_HARDENING=OFF is
# built so on purpose).
if(BRENVIK_HARDENING AND NOT BRENVIK_FUZZ AND NOT BRENVIK_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(BRENVIK_HARDENED_BUILD 1)
else()
  set(BRENVIK_HARDENED_BUILD 0)
endif()
