# The boundaries between the parts, checked when the build is configured.
#
# The core (platform services, map analysis, archive component) must build and
# run without Qt, so that the command-line tool and the tests use it directly.
# trovelin_forbid_qt(<target>...) fails the configuration when any of the
# targets reaches a Qt library, directly or through another target.
#
# trovelin_forbid_links(<target>... NOT <library>... WHY <reason>) fails it when
# any of the targets reaches one of the libraries, directly or through another
# target: the layers below never link the ones above.
#
# trovelin_forbid_includes(<target>... HEADER <header> WHY <reason>) fails it
# when a source of the targets includes the header ("platform/Prompts.h").
#
# trovelin_export_headers(<target> [INTERFACE]) makes the headers of the folder
# it is called from includable as "<folder>/Header.h" by the targets that link
# <target>, and by no other: what <target> exports is a folder of the build
# tree holding one link, named after the source folder. No target has the
# source root on its include path, so a header of a library that a target does
# not link is not found; trovelin_forbid_source_root_includes() fails the
# configuration when a target puts it there after all.

function(_trovelin_collect_links target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  set(result)
  foreach(lib IN LISTS libs ilibs)
    if(NOT lib OR lib MATCHES "-NOTFOUND$")
      continue()
    endif()
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    list(APPEND result "${lib}")
    if(TARGET ${lib} AND NOT lib IN_LIST ARGN)
      _trovelin_collect_links(${lib} sub ${ARGN} ${target})
      list(APPEND result ${sub})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The existing files among the target's sources, as absolute paths.
function(_trovelin_source_paths target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(result)
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${dir}/${src}")
    endif()
    if(EXISTS "${src}")
      list(APPEND result "${src}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(trovelin_forbid_qt)
  foreach(target IN LISTS ARGN)
    _trovelin_collect_links(${target} links)
    foreach(lib IN LISTS links)
      if(lib MATCHES "(^|[:/])(Qt[0-9]*|lib[Qq]t)")
        message(FATAL_ERROR "${target} is part of the Qt-free core but links ${lib}. "
                            "Keep Qt code in platform/qt/, packaging/qt/ or app/.")
      endif()
    endforeach()
    _trovelin_source_paths(${target} paths)
    foreach(path IN LISTS paths)
      file(STRINGS "${path}" qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q[A-Za-z]")
      if(qt_includes)
        message(FATAL_ERROR "${path} belongs to the Qt-free core but includes Qt: ${qt_includes}")
      endif()
    endforeach()
  endforeach()
endfunction()

function(trovelin_forbid_includes)
  cmake_parse_arguments(ARG "" "HEADER;WHY" "" ${ARGN})
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    _trovelin_source_paths(${target} paths)
    foreach(path IN LISTS paths)
      file(STRINGS "${path}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${ARG_HEADER}[>\"]")
      if(hits)
        message(FATAL_ERROR "${path} ${hits}: ${ARG_WHY}")
      endif()
    endforeach()
  endforeach()
endfunction()

function(trovelin_forbid_links)
  cmake_parse_arguments(ARG "" "WHY" "NOT" ${ARGN})
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    _trovelin_collect_links(${target} links)
    foreach(lib IN LISTS ARG_NOT)
      if(lib IN_LIST links)
        message(FATAL_ERROR "${target} links ${lib}: ${ARG_WHY}")
      endif()
    endforeach()
  endforeach()
endfunction()

function(trovelin_export_headers target)
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  if("INTERFACE" IN_LIST ARGN)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(_trovelin_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _trovelin_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(trovelin_forbid_source_root_includes)
  _trovelin_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(dirs ${target} ${property})
      foreach(dir IN LISTS dirs)
        get_filename_component(dir "${dir}" ABSOLUTE)
        if(dir STREQUAL CMAKE_SOURCE_DIR)
          message(FATAL_ERROR "${target} has the source root on its include path: link the library whose "
                              "headers it needs (trovelin_export_headers)")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
