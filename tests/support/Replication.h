// Helpers for tests of replication: moving bytes between two links, and describing a tree of
// entities as text that is equal exactly when two replicas are.
#pragma once

#include <Ostrel/Ostrel10GBaseTAttributes.h>
#include <Ostrel/Ostrel84328Attributes.h>
#include <Vyr/Link.h>

#include <map>
#include <string>

namespace support {

// Hands over all that `from` has outgoing now, and says whether there was anything.
inline bool transfer(Vyr::Link& from, Vyr::Link& to) {
   auto const bytes = from.outgoing();
   to.receive(bytes);
   from.sent(bytes.size());
   return !bytes.empty();
}

// Until neither end has anything outgoing.
inline void settle(Vyr::Link& a, Vyr::Link& b) {
   for (bool moved = true; moved;) {
      moved = transfer(a, b);
      moved |= transfer(b, a);
   }
}

// Calls `visitor(typed, List<attributes...>())` if the entity is of one of the seven model types.
template <class Visitor>
void withAttributes(Vyr::Entity& entity, Visitor visitor) {
   using namespace Inventory::PhyBcm;
   [&]<class... T>() {
      ((entity.fwkType() == T::_fwkType() ? visitor(static_cast<T&>(entity), kit::All<T>())
                                          : void()),
       ...);
   }.template operator()<SerdesConfig, PhyBcm, PhyBcm84328, PhyBcm10GBaseT, PhyBcmDir,
                         PhyBcm84328Dir, PhyBcm10GBaseTDir>();
}

class Description {
 public:
   explicit Description(Vyr::Entity& root, bool withOutside = true)
         : root_(root), withOutside_(withOutside) {
      add(root);
   }

   std::string const& text() const { return text_; }

   // Its type and constructor arguments.
   static std::string identity(Vyr::Entity& entity) {
      std::string text((entity.fwkType()->name() + " " + entity.name()).view());
      if (auto* device = dynamic_cast<Inventory::Mdio::Device*>(&entity)) {
         text += " @" + std::to_string(device->portAddr().value());
      } else if (auto* endpoint = dynamic_cast<Fru::ConnectionEndpoint*>(&entity)) {
         text += " #" + std::to_string(endpoint->id());
      }
      return text;
   }

   // The way from the root; empty for an entity that the root does not own.
   static std::string path(Vyr::Entity& root, Vyr::Entity& entity) {
      if (&entity == &root) return "/";
      auto const parent = entity.parent();
      std::string const above = parent ? path(root, *parent) : "";
      if (above.empty()) return above;
      return above + std::to_string(entity.parentAttrId()) + ":" + identity(entity) + "/";
   }

 private:
   void add(Vyr::Entity& entity) {
      text_ += identity(entity) + " {";
      withAttributes(entity, [&](auto& typed, auto attributes) {
         attributes.forEach([&]<class A>() { addAttribute<A>(typed); });
      });
      text_ += "}\n";
   }

   // What is at its default is left out.
   template <class A>
   void addAttribute(typename A::Owner& owner) {
      auto const& field = A::field(owner);
      auto const label = [&] { (text_ += A::name) += "="; };
      if constexpr (kit::CollectionAttribute<A>) {
         for (auto const& entry : field) label(), add(*entry);
      } else if constexpr (kit::ChildAttribute<A>) {
         if (field) label(), add(*field);
      } else if constexpr (kit::ReferenceAttribute<A>) {
         if (field) label(), addTarget(*field);
      } else if (field != typename A::Type()) {
         using Vyr::valueToStrep;
         label();
         (text_ += valueToStrep(field).view()) += " ";
      }
   }

   // A target outside the root is described once, and numbered for later references.
   void addTarget(Vyr::Entity& target) {
      if (std::string const inside = path(root_, target); !inside.empty()) {
         text_ += inside + " ";
         return;
      }
      if (!withOutside_) return;
      auto const [known, isNew] = outside_.emplace(&target, outside_.size());
      text_ += "outside" + std::to_string(known->second) + " ";
      if (isNew) add(target);
   }

   Vyr::Entity& root_;
   bool withOutside_;
   std::map<Vyr::Entity*, std::size_t> outside_;
   std::string text_;
};

inline std::string describe(Vyr::Ptr<Vyr::Entity> const& root) {
   return root ? Description(*root).text() : "nothing";
}

}  // namespace support
