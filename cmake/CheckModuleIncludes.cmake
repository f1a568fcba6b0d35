# cmake -DROOT=<folder> -DMODULES=<folder;folder;...> -P CheckModuleIncludes.cmake
#   Fails when a source of one of the module folders below ROOT reaches a file outside its own
#   folder through a quoted include ("../other/File.h", or a path that resolves elsewhere). The
#   include roots already stop an angle-bracket include of a module the target does not link; a
#   quoted include is looked up beside the including file first, which no include root governs.
#   The folders' tests/ are left out: test sources include the shared test support by path.
if(NOT ROOT OR NOT MODULES)
  message(FATAL_ERROR "CheckModuleIncludes: ROOT and MODULES are required")
endif()
set(failures "")
foreach(module IN LISTS MODULES)
  get_filename_component(folder "${ROOT}/${module}" ABSOLUTE)
  file(GLOB_RECURSE sources "${folder}/*.cpp" "${folder}/*.h")
  list(FILTER sources EXCLUDE REGEX "^${folder}/tests/")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(source_folder "${source}" DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      get_filename_component(target "${source_folder}/${included}" ABSOLUTE)
      string(FIND "${target}/" "${folder}/" at)
      if(NOT at EQUAL 0)
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        list(APPEND failures "${shown}: \"${included}\" leaves the module ${module}/")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " listed)
  message(FATAL_ERROR "Includes that climb out of their module (include the other module's header as <...> and link it):\n  ${listed}")
endif()
