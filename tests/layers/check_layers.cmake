# Lower layers never include higher ones: a file under src/ includes only
# headers of its own layer or of the layers below it. Run as
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake
# It names every include that runs upward and fails when there is one.

# The layers, top to bottom. Folders on one line are one layer and may
# include each other.
set(layers
  "app"
  "mainwin vouchers invoices purchases orders bank maintenance documents"
  "reports"
  "masters company"
  "records lookup"
  "viewer"
  "core"
  "schema"
  "platform"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

list(LENGTH layers count)
set(rank ${count})
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} - 1")
endforeach()

# A folder of src/ without a layer is a fault too: a new folder is placed
# in the list above before it is used.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(faults "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SOURCE_DIR}/${entry}" AND NOT DEFINED rank_${entry})
    list(APPEND faults "src/${entry}/ has no layer in check_layers.cmake")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(checked 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" from "${source}")
  if(source STREQUAL from OR NOT DEFINED rank_${from})
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" to "${header}")
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${to}")
      continue() # not one of the program's folders
    endif()
    math(EXPR checked "${checked} + 1")
    if(NOT DEFINED rank_${to})
      continue() # reported above as a folder without a layer
    endif()
    if(rank_${to} GREATER rank_${from})
      list(APPEND faults "src/${source} includes \"${header}\": ${from}/ stands below ${to}/")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults n)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${n} fault(s) in the layers, where a lower layer includes a higher one or a folder has no layer:\n  ${text}")
endif()
message(STATUS "${checked} includes between folders of src/ run level or downward")
