# Fails when a source file outside the Qt backend (toolkit/qt/), the lab
# tool, the generators and the tests includes a Qt header or a header of the
# backend: the windows, the toolkit's interface and everything below them
# speak only the toolkit's own types.
#   cmake -DSOURCE_DIR=<tree> -P CheckQtIncludes.cmake
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR is not a directory: '${SOURCE_DIR}'")
endif()

set(may_use_qt "^(toolkit/qt|lab|tools|tests)/")
set(qt_include "#[ \t]*include[ \t]*[<\"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>\"]*|toolkit/qt/[^>\"]*)[>\"]")

# Build trees and hidden folders are not sources.
file(GLOB tops RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(offenders)
set(scanned 0)
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${top}" OR top MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false
       "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.hpp"
       "${SOURCE_DIR}/${top}/*.cpp" "${SOURCE_DIR}/${top}/*.cc")
  foreach(file IN LISTS files)
    set(allowed FALSE)
    foreach(pattern IN LISTS may_use_qt)
      if(file MATCHES "${pattern}")
        set(allowed TRUE)
      endif()
    endforeach()
    if(allowed)
      continue()
    endif()
    math(EXPR scanned "${scanned} + 1")
    file(STRINGS "${SOURCE_DIR}/${file}" hits REGEX "^[ \t]*${qt_include}")
    foreach(hit IN LISTS hits)
      string(STRIP "${hit}" hit)
      list(APPEND offenders "${file}: ${hit}")
    endforeach()
  endforeach()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "no source file found under ${SOURCE_DIR}")
endif()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Qt or Qt-backend header outside toolkit/qt/, lab/, tools/ and tests/:\n  ${text}")
endif()
message(STATUS "${scanned} files without a Qt header")
