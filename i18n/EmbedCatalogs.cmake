# cmake -DOUTPUT=<file.cpp> -DCATALOGS=<code>=<file.mo>|... -P EmbedCatalogs.cmake
# Writes the compiled catalogs as byte arrays for i18n/Catalogs.h.
set(body "")
set(table "")
set(count 0)
string(REPLACE "|" ";" CATALOGS "${CATALOGS}")
foreach(catalog IN LISTS CATALOGS)
  if(catalog STREQUAL "")
    continue()
  endif()
  string(REPLACE "=" ";" parts "${catalog}")
  list(GET parts 0 code)
  list(GET parts 1 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Lines of 32 bytes keep the file readable for a compiler's diagnostics.
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kMo_${code}[] = {\n${bytes}\n};\n")
  string(APPEND table "    {\"${code}\", kMo_${code}, ${size}},\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  set(table "    {nullptr, nullptr, 0},\n")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}.new" @ONLY CONTENT [=[// Generated from i18n/po by i18n/EmbedCatalogs.cmake; do not edit.
#include "Catalogs.h"

namespace zorbelin::i18n {
namespace {
@body@
} // namespace

const EmbeddedCatalog kEmbeddedCatalogs[] = {
@table@};
const std::size_t kEmbeddedCatalogCount = @count@;

} // namespace zorbelin::i18n
]=])
# Only a changed catalog rebuilds what links it.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
