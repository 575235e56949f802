# Installs the libraries, their headers, the CMake package and the pkg-config file. The result can
# be moved: nothing in it names the prefix.
include(CMakePackageConfigHelpers)

set(header_dir ${CMAKE_INSTALL_INCLUDEDIR}/ostrel)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Ostrel)

set_target_properties(Inventory Ostrel PROPERTIES INSTALL_RPATH $ORIGIN)
install(TARGETS Vyr Inventory Ostrel OstrelNeeded EXPORT Ostrel INCLUDES DESTINATION ${header_dir})
install(DIRECTORY src/ DESTINATION ${header_dir}
  FILES_MATCHING PATTERN *.h
  PATTERN genericif EXCLUDE
  PATTERN PhyDirectoryImpl.h EXCLUDE
  PATTERN Startup.h EXCLUDE)

install(EXPORT Ostrel NAMESPACE Ostrel:: FILE OstrelTargets.cmake DESTINATION ${package_dir})
# The soname carries the major version alone, and so promises every later release of that major
# version to a client built against an earlier one: the package promises the same.
write_basic_package_version_file(OstrelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/OstrelConfig.cmake cmake/OstrelLinkNeeded.cmake
  ${PROJECT_BINARY_DIR}/OstrelConfigVersion.cmake DESTINATION ${package_dir})

file(RELATIVE_PATH libdir_to_includedir ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/ostrel.pc.in ostrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ostrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
