# zorbelin_expose(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
# Puts each top-level folder on the target's include path as "<folder>/…"
# and nothing beside it (a directory holding only a link to that folder), so
# that a target reaches exactly the folders of the layers it links.
function(zorbelin_expose target scope)
  foreach(folder IN LISTS ARGN)
    set(dir ${PROJECT_BINARY_DIR}/include/${folder})
    if(NOT IS_SYMLINK ${dir}/${folder})
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${dir})
  endforeach()
endfunction()
