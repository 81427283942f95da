# What the browser edition's fonts are cut from: the DejaVu faces, and the
# window sources and catalogs whose texts they must hold
# (tools/webfonts/make_webfonts.py).
set(ZORBELIN_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "DejaVu .ttf files")
set(ZORBELIN_WEBFONTS ${PROJECT_SOURCE_DIR}/tools/webfonts/make_webfonts.py)
file(GLOB ZORBELIN_WINDOW_TEXTS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/intro/*.cpp
  ${PROJECT_SOURCE_DIR}/core/ui/*.cpp ${PROJECT_SOURCE_DIR}/walk/ui/*.cpp
  ${PROJECT_SOURCE_DIR}/crystal/ui/*.cpp ${PROJECT_SOURCE_DIR}/i18n/po/*.po)
