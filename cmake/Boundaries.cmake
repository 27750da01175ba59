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

function(trovelin_forbid_qt)
  foreach(target IN LISTS ARGN)
    _trovelin_collect_links(${target} links)
    foreach(lib IN LISTS links)
      if(lib MATCHES "(^|[:/])(Qt[0-9]*|lib[Qq]t)")
        message(FATAL_ERROR "${target} is part of the Qt-free core but links ${lib}. "
                            "Keep Qt code in platform/qt/ or app/.")
      endif()
    endforeach()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(src IN LISTS sources)
      if(IS_ABSOLUTE "${src}")
        set(path "${src}")
      else()
        set(path "${dir}/${src}")
      endif()
      if(EXISTS "${path}")
        file(STRINGS "${path}" qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q[A-Za-z]")
        if(qt_includes)
          message(FATAL_ERROR "${path} belongs to the Qt-free core but includes Qt: ${qt_includes}")
        endif()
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
