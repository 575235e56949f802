# The way that Ostrel::Ostrel links libOstrel: as needed by the program even where it uses none of
# its symbols, leaving the linker's choice for every other library as it was. It is defined for the
# whole build, so that any directory may link the target, as a global imported target may be.
set(CMAKE_LINK_LIBRARY_USING_OSTREL_NEEDED
  LINKER:--push-state,--no-as-needed <LINK_ITEM> LINKER:--pop-state CACHE INTERNAL "")
set(CMAKE_LINK_LIBRARY_USING_OSTREL_NEEDED_SUPPORTED TRUE CACHE INTERNAL "")
