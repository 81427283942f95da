# An npm package's CommonJS build as a plain script for the one-file page:
# its exports become the global NAME, its licence stays on top, its source
# map reference goes (the page loads nothing more).
#   cmake -DIN=dist/x.js -DLICENSE=LICENSE.md -DNAME=Global -DOUT=x.js -P WrapPackage.cmake
foreach(var IN ITEMS IN OUT NAME LICENSE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WrapPackage.cmake: ${var} not given")
  endif()
endforeach()
foreach(file IN ITEMS "${IN}" "${LICENSE}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} not found: scripts/ensure-deps.sh web installs the page's npm packages")
  endif()
endforeach()
file(READ "${IN}" code)
file(READ "${LICENSE}" licence)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*" "" code "${code}")
string(REPLACE "*/" "* /" licence "${licence}")
file(WRITE "${OUT}.tmp" "/*\n${licence}\n*/\nvar ${NAME} = (function () {\nvar exports = {};\n${code}\nreturn exports;\n})();\n")
file(RENAME "${OUT}.tmp" "${OUT}")
