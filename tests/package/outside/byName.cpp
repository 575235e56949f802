// A client that knows the model only by name, so that a linker might think the library unneeded.
#include <Vyr/introspection/VyrType.h>

int main() { return Vyr::VyrType::typeNode("Inventory::PhyBcm::PhyBcmDir") ? 0 : 1; }
