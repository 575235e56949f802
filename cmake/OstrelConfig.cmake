# The package of the installed libraries: Ostrel::Ostrel is the one that a client links.
include(${CMAKE_CURRENT_LIST_DIR}/OstrelLinkNeeded.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/OstrelTargets.cmake)
