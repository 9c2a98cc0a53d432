# brenvik_add_library(<name> DIRS <folders...> LIBS <public libs...> [PRIVATE_LIBS <libs...>]
#                     [SEPARATE <sources...>])
# One static library from every .cpp and .h in the given folders of the calling
# directory ("." for the folder itself). With BRENVIK_UNITY_LIBRARIES it is a
# unity build; the SEPARATE sources are then still compiled on their own, as
# their file-local names would clash with those of a source compiled with them.
function(brenvik_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;PRIVATE_LIBS;SEPARATE" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder whose code is still to come: an interface library keeps the
    # dependency graph whole until then.
    add_library(${name} INTERFACE)
    foreach(dir ${ARG_DIRS})
      target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    endforeach()
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  foreach(dir ${ARG_DIRS})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(BRENVIK_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    set_source_files_properties(${ARG_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
