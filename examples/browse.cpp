// Prints a tree of entities and sets a value given as text, knowing nothing of their types.
//
//    example-browse [path attribute text]
//    example-browse /linecard1/phy/phy0 xcvrIrqPin intL
#include <Ostrel/Ostrel10GBaseT.h>  // only for something to look at
#include <Vyr/GenericIf.h>

#include <iostream>

namespace {

using Op = Vyr::GenericIf::AttributeOp;
using View = Vyr::Ptr<Vyr::GenericIf>;

void print(std::string const& indent, Vyr::String8 const& label, View const& view) {
   std::cout << indent << label << ": " << view->type()->fullName() << '\n';
   std::string const deeper = indent + "   ";
   for (auto const& attr : view->type()->attributeQ()) {
      if (attr->isCollection()) {
         // Each member gets a label with its key, such as "phy[phy0]", and its own subtree.
         for (auto each = view->attributeIterator(attr->id()); each; ++each) {
            print(deeper, attr->name() + "[" + each.key()->strRep() + "]", each.obj());
         }
         continue;
      }
      View const value = view->attributeOp(Op(attr->id(), Op::opGet), nullptr, nullptr);
      // Only an instantiating attribute is descended into. Other values take one line, so a mere
      // reference does not repeat the subtree of what it refers to.
      if (value && attr->isInstantiating()) {
         print(deeper, attr->name(), value);
      } else {
         std::cout << deeper << attr->name() << " = " << (value ? value->strRep() : "none") << '\n';
      }
   }
}

void set(Vyr::String8 const& path, Vyr::String8 const& attribute, Vyr::String8 const& text) {
   View const view = Vyr::VyrType::genericIf(Vyr::entityAt(Vyr::EntityUriPath(path)), false);
   // Set before the write below, so that the change is heard. It refers to the local `view`, and
   // so is good only until this function returns.
   view->callbackIs([&](Vyr::AttributeId id, auto const& /*keyOrNull*/) {
      std::cout << view->strRep() << ": " << view->attributeString(id) << " has changed\n";
   });

   Vyr::AttributeId const id = view->attributeId(attribute);
   // The attribute's own value type parses the text, so "12" for preEmphasis becomes a value of
   // the right type without this code naming that type.
   View const value = view->type()->attribute(id)->valueType()->genericIf(text, false);
   view->attributeOp(Op(id, Op::opSet), nullptr, value);
}

void populate() {
   auto const dir = Inventory::PhyBcm::phyBcm10GBaseTDirFactory("linecard1");
   auto const phy = dir->phyIs("phy0", Hardware::Mdio::PortAddr(3));
   phy->lineSideSerdesConfigIs();
   phy->tempSensorIs(Hardware::SensorId(1));
   // The slot is given the controller that the inner call returns, so the tree holds a reference
   // as well as the entities themselves.
   phy->xcvrSlotIs(phy->xcvrControllerIs("qsfp1"));
   // Entered in the root under its name, so that paths starting with "/linecard1" resolve and
   // main() finds it to print.
   Vyr::Dir::root()->entryIs(dir);
}

}  // namespace

int main(int argc, char** argv) try {
   // Must come first: set() looks its path up in what this builds.
   populate();
   if (argc == 4) {
      set(argv[1], argv[2], argv[3]);
   } else if (argc == 1) {
      set("/linecard1/phy/phy0/lineSideSerdesConfig", "preEmphasis", "12");
   } else {
      std::cerr << "usage: " << argv[0] << " [path attribute text]\n";
      return 2;
   }
   // Reached after either form of set(), so the tree shows the new value.
   for (auto const& entry : Vyr::Dir::root()->entry()) {
      View const view = Vyr::VyrType::genericIf(entry->entity(), true);
      print("", view->strRep(), view);
   }
} catch (Vyr::Exception const& error) {
   std::cerr << error.what() << '\n';
   return 1;
}
