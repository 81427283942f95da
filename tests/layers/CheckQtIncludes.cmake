# Fails when a source file includes a header of a backend outside the places
# that may: Qt and toolkit/qt/ only in the Qt backend, the lab tool, the
# generators and the tests; emscripten and toolkit/web/ only in the browser
# backend and the browser edition's pages (web/), and in this check's own
# fixture. The windows, the toolkit's interface and everything below them
# speak only the toolkit's own types.
#   cmake -DSOURCE_DIR=<tree> -P CheckQtIncludes.cmake
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR is not a directory: '${SOURCE_DIR}'")
endif()

# Each layer: where its headers may be included, and what its includes look like.
set(qt_allowed "^(toolkit/qt|lab|tools|tests)/")
set(qt_include "#[ \t]*include[ \t]*[<\"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>\"]*|toolkit/qt/[^>\"]*)[>\"]")
set(web_allowed "^(toolkit/web|web|tests/layers/fixture)/")
set(web_include "#[ \t]*include[ \t]*[<\"](emscripten[/.][^>\"]*|toolkit/web/[^>\"]*)[>\"]")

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
    math(EXPR scanned "${scanned} + 1")
    foreach(layer qt web)
      if(file MATCHES "${${layer}_allowed}")
        continue()
      endif()
      file(STRINGS "${SOURCE_DIR}/${file}" hits REGEX "^[ \t]*${${layer}_include}")
      foreach(hit IN LISTS hits)
        string(STRIP "${hit}" hit)
        list(APPEND offenders "${file}: ${hit}")
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "no source file found under ${SOURCE_DIR}")
endif()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Backend header outside its layer (Qt: toolkit/qt/, lab/, tools/, tests/; "
                      "emscripten and toolkit/web/: toolkit/web/, web/):\n  ${text}")
endif()
message(STATUS "${scanned} files without a backend header outside its layer")
