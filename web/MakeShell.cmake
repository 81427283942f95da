# The page shell with the web fonts and the page's words inside: replaces
# /*@FONTS@*/ in SHELL by the contents of FONTS, /*@TEXTS@*/ (if there
# is one) by the contents of TEXTS, /*@LABENGINE@*/ by the lab's engine
# script LABENGINE and /*@LAB@*/ by the scripts LAB (separated by commas, in order),
# and writes OUT.
#   cmake -DSHELL=... -DFONTS=... [-DTEXTS=...] [-DLABENGINE=... -DLAB=...] -DOUT=... -P MakeShell.cmake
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
if(LABENGINE)
  file(READ "${LABENGINE}" engine)
  string(REPLACE "/*@LABENGINE@*/" "${engine}" page "${page}")
  set(scripts "")
  string(REPLACE "," ";" LAB "${LAB}")
  foreach(script IN LISTS LAB)
    file(READ "${script}" text)
    string(APPEND scripts "${text}\n")
  endforeach()
  string(REPLACE "/*@LAB@*/" "${scripts}" page "${page}")
endif()
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
