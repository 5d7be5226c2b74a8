# cmake -DSOURCE=<project> -DTABLE=<file> [-DSTAMP=<file>] -P CheckLayers.cmake
# TABLE has a line "folder:lower lower ..." per layer. Fails, naming each
# file and include, when a source of a layer includes ("folder/Name.h") a folder
# that is neither its own nor one of its lower ones.

cmake_minimum_required(VERSION 3.22)

file(STRINGS ${TABLE} rows)
set(layers "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([a-z]+):(.*)$" ignored "${row}")
  list(APPEND layers ${CMAKE_MATCH_1})
  string(REPLACE " " ";" below_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

set(faults 0)
foreach(layer IN LISTS layers)
  file(GLOB files ${SOURCE}/${layer}/*.cpp ${SOURCE}/${layer}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(include IN LISTS includes)
      string(REGEX MATCH "\"([^\"/]+)/" ignored "${include}")
      set(folder ${CMAKE_MATCH_1})
      if(NOT folder STREQUAL layer AND NOT folder IN_LIST below_${layer})
        file(RELATIVE_PATH name ${SOURCE} ${file})
        string(STRIP "${include}" include)
        string(REPLACE ";" ", " allowed "${below_${layer}}")
        if(allowed STREQUAL "")
          set(allowed "none: it is at the bottom")
        endif()
        message(SEND_ERROR "${name}: ${include}: ${layer}/ may include only itself and the "
                           "layers below it (${allowed}); see the layer table in docs/HACKING.md")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
