include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QZ_SOURCE ${PROJECT_SOURCE_DIR}/source)
set(QZ_COMPONENTS ${QZ_SOURCE}/ComponentSets/Components)

# qz_package(qzmarkup
#   FOLDERS  <folder>...   its code, subfolders included: `xml` below Components, or `Platform/http`
#   EXCLUDE  <regex>...    files in those folders that belong to another package
#   LINKS    <target>...   what its headers need, and so its users get too
#   USES     <target>...   what only its .cpp files need
#   STARTUP  <unit>...     calls qz::startup::<unit>() when the library is loaded, in this order
#   SHUTDOWN <unit>...)    calls qz::shutdown::<unit>() when it is unloaded, in this order
#
# Makes the shared library, its install rules and its exported target (qz::markup).
function(qz_package name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;EXCLUDE;LINKS;USES;STARTUP;SHUTDOWN")

  set(files)
  foreach(folder IN LISTS arg_FOLDERS)
    if(folder MATCHES "^Platform/")
      set(root ${QZ_SOURCE})
    else()
      set(root ${QZ_COMPONENTS})
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${folder}/*.cpp ${root}/${folder}/*.h)
    foreach(pattern IN LISTS arg_EXCLUDE)
      list(FILTER found EXCLUDE REGEX ${pattern})
    endforeach()
    list(APPEND files ${found})
    list(FILTER found INCLUDE REGEX "\\.h$")
    foreach(header IN LISTS found)
      cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${root} OUTPUT_VARIABLE path)
      cmake_path(GET path PARENT_PATH path)
      install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qz/${path})
    endforeach()
  endforeach()

  if(arg_STARTUP OR arg_SHUTDOWN)
    foreach(phase STARTUP SHUTDOWN)
      string(TOLOWER ${phase} space)
      foreach(unit IN LISTS arg_${phase})
        string(APPEND ${phase}_DECLARATIONS "void ${unit}(); ")
        string(APPEND ${phase}_CALLS "qz::${space}::${unit}(); ")
      endforeach()
    endforeach()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/Lifetime.cpp.in ${name}Lifetime.cpp)
    list(APPEND files ${CMAKE_CURRENT_BINARY_DIR}/${name}Lifetime.cpp)
  endif()

  string(REGEX REPLACE "^qz" "" short ${name})
  add_library(${name} SHARED ${files})
  add_library(qz::${short} ALIAS ${name})
  set_target_properties(${name} PROPERTIES
    EXPORT_NAME ${short} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${QZ_SOURCE}> $<BUILD_INTERFACE:${QZ_COMPONENTS}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qz>)
  target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE ${arg_USES})
  target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions)
  if(NOT QZ_SANITIZE)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  # A program may link a package only for its start-up, such as the hooks that qzmarkup sets.
  target_link_options(${name} INTERFACE LINKER:--no-as-needed)
  install(TARGETS ${name} EXPORT qz)
endfunction()

function(qz_install_cmake_package)
  set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/qz)
  configure_package_config_file(cmake/qzConfig.cmake.in qzConfig.cmake INSTALL_DESTINATION ${destination})
  write_basic_package_version_file(qzConfigVersion.cmake COMPATIBILITY SameMajorVersion)
  install(EXPORT qz NAMESPACE qz:: FILE qzTargets.cmake DESTINATION ${destination})
  install(FILES ${PROJECT_BINARY_DIR}/qzConfig.cmake ${PROJECT_BINARY_DIR}/qzConfigVersion.cmake
          DESTINATION ${destination})
endfunction()
