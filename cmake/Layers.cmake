# The source folders are layers. chanmill_layer(folder USES lower...) makes the
# folder one static library, chanmill_<folder>, linked to the layers it uses,
# so that the build follows the layers bottom up; chanmill_check_layers()
# then adds a step, before every library's build, that refuses an include of
# a folder that is neither the folder itself nor one below it (what it uses,
# and what those use in turn), so that no two folders can come to depend on
# each other.

function(chanmill_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;EXCLUDE")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  add_library(chanmill_${folder} STATIC ${sources})
  target_include_directories(chanmill_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  set(below ${arg_USES})
  foreach(used IN LISTS arg_USES)
    get_property(used_below GLOBAL PROPERTY CHANMILL_BELOW_${used} SET)
    if(NOT used_below)
      message(FATAL_ERROR "Layer ${folder} uses ${used}, which is no layer below it")
    endif()
    get_property(used_below GLOBAL PROPERTY CHANMILL_BELOW_${used})
    list(APPEND below ${used_below})
    target_link_libraries(chanmill_${folder} PUBLIC chanmill_${used})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set_property(GLOBAL PROPERTY CHANMILL_BELOW_${folder} "${below}")
  set_property(GLOBAL APPEND PROPERTY CHANMILL_LAYERS ${folder})
endfunction()

function(chanmill_check_layers)
  get_property(layers GLOBAL PROPERTY CHANMILL_LAYERS)
  set(table "")
  set(files "")
  foreach(layer IN LISTS layers)
    get_property(below GLOBAL PROPERTY CHANMILL_BELOW_${layer})
    string(REPLACE ";" " " below "${below}")
    string(APPEND table "${layer}:${below}\n")
    file(GLOB layer_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.cpp
         ${PROJECT_SOURCE_DIR}/${layer}/*.h)
    list(APPEND files ${layer_files})
  endforeach()
  set(table_file ${CMAKE_BINARY_DIR}/chanmill-layers.txt)
  file(WRITE ${table_file} "${table}")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/chanmill-layers.checked
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DTABLE=${table_file}
            -DSTAMP=${CMAKE_BINARY_DIR}/chanmill-layers.checked
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${files} ${table_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that each folder includes only its own and lower layers"
    VERBATIM)
  add_custom_target(chanmill_layers ALL DEPENDS ${CMAKE_BINARY_DIR}/chanmill-layers.checked)
  # Each library waits for the check, so that a build of any one target
  # (the program alone, the page) runs it too.
  foreach(layer IN LISTS layers)
    add_dependencies(chanmill_${layer} chanmill_layers)
  endforeach()
endfunction()
