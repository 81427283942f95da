# The page shell with the web fonts and the page's words inside: replaces
# /*@FONTS@*/ in SHELL by the contents of FONTS, and /*@TEXTS@*/ (if there
# is one) by the contents of TEXTS, and writes OUT.
#   cmake -DSHELL=... -DFONTS=... [-DTEXTS=...] -DOUT=... -P MakeShell.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${SHELL}" shell)
file(READ "${FONTS}" fonts)
string(FIND "${shell}" "/*@FONTS@*/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SHELL} has no /*@FONTS@*/ mark")
endif()
string(REPLACE "/*@FONTS@*/" "${fonts}" page "${shell}")
if(TEXTS)
  file(READ "${TEXTS}" texts)
  string(REPLACE "/*@TEXTS@*/" "${texts}" page "${page}")
endif()
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
