// Random changes, driven by the attribute lists so that no attribute is left out.
#include "Node.h"

#include <algorithm>

namespace simulation {
namespace {

using namespace Inventory::PhyBcm;

// Besides the replicated directory there are side directories, which only references lead to.
constexpr char const* sideName = "side";

void collect(Vyr::Ptr<Vyr::Entity> const& entity, bool followReferences, Entities& found) {
   if (!entity || std::find(found.begin(), found.end(), entity) != found.end()) return;
   found.push_back(entity);
   support::withAttributes(*entity, [&](auto& typed, auto attributes) {
      attributes.forEach([&]<class A>() {
         if constexpr (kit::CollectionAttribute<A>) {
            for (auto const& entry : A::field(typed)) collect(entry, followReferences, found);
         } else if constexpr (!kit::ValueAttribute<A>) {
            if (followReferences || kit::ChildAttribute<A>)
               collect(A::field(typed), followReferences, found);
         }
      });
   });
}

// A cycle of references is never freed, so they lead only to later names. The replicated directory
// is "main", its PHYs start with p, and those of a side directory with z.
bool mayRefer(Vyr::Entity& owner, Vyr::Entity& target) {
   bool const hasReferences =
         dynamic_cast<PhyBcm*>(&target) || target.name() == "main" || target.name() == sideName;
   return !hasReferences || owner.name() < target.name();
}

}  // namespace

Entities treeOf(Vyr::Ptr<Vyr::Entity> const& root) {
   Entities found;
   collect(root, false, found);
   return found;
}

Vyr::Ptr<Vyr::Entity> newDirectory(unsigned type, Vyr::Name const& name) {
   if (type == 0) return phyBcmDirFactory(name);
   if (type == 1) return phyBcm84328DirFactory(name);
   return phyBcm10GBaseTDirFactory(name);
}

Entities Node::reachable() const {
   Entities found;
   collect(root, true, found);
   for (auto const& each : held) collect(each, true, found);
   return found;
}

void Node::maybeHold(Vyr::Ptr<Vyr::Entity> const& entity) {
   if (entity && random_.oneIn(3)) held.push_back(entity);
}

Vyr::String8 Node::randomString() {
   constexpr std::size_t sizes[] = {0, 1, 1, 5, 5, 20, 20, 20, 2048, 2049, 5000};
   std::string text(random_.pick(sizes), 'a');
   for (std::size_t at = 0; at < text.size(); at += 500)
      text[at] = static_cast<char>(random_.below(256));
   return text;
}

template <class Target>
Vyr::Ptr<Target> Node::randomTarget(Vyr::Entity& owner) {
   if (random_.oneIn(5)) return nullptr;
   if (!random_.oneIn(4)) {
      std::vector<Vyr::Ptr<Target>> candidates;
      for (auto const& each : reachable()) {
         auto const typed = Vyr::dynamicCast<Target>(each);
         bool const simple = each->name().view().starts_with("target");
         if (typed && (tangled_ || simple) && mayRefer(owner, *each)) candidates.push_back(typed);
      }
      if (!candidates.empty()) return random_.pick(candidates);
   }

   Vyr::Name const name = Vyr::format("target%u", random_.below(100));
   if constexpr (std::is_same_v<Target, Vyr::Entity>) {
      if (tangled_) held.push_back(newDirectory(random_.below(3), sideName));
      return new Inventory::EthPort(name);
   } else {
      return new Target(name);
   }
}

template <class Argument>
typename Argument::Type Node::randomArgument(Vyr::Entity& owner) {
   if constexpr (std::is_same_v<typename Argument::Type, Vyr::Name>) {
      return Vyr::format(owner.name() == sideName ? "z%u" : "p%u", random_.below(5));
   } else {
      return static_cast<unsigned char>(random_.below(4));
   }
}

template <class A>
void Node::change(typename A::Owner& owner) {
   using Type = typename A::Type;
   if constexpr (kit::ReferenceAttribute<A>) {
      A::is(owner, randomTarget<Type>(owner));
   } else if constexpr (kit::InstantiatingAttribute<A>) {
      auto const arguments = kit::Constructor<Type>::make(
            [&]<class Argument>() { return randomArgument<Argument>(owner); });
      auto const create = [&] {
         std::apply([&](auto const&... each) { A::is(owner, each...); }, arguments);
      };
      auto const remove = [&] {
         if constexpr (kit::CollectionAttribute<A>) {
            maybeHold(A::del(owner, std::get<0>(arguments)));
         } else {
            maybeHold(A::del(owner));
         }
      };
      if (random_.oneIn(4)) return remove();
      try {
         create();
      } catch (Vyr::NameInUseException const&) {
         if (random_.oneIn(3)) remove(), create();
      }
   } else if constexpr (std::is_same_v<Type, Vyr::String8>) {
      A::is(owner, randomString());
   } else {
      // Small enough for a SerDes id, but for an enumeration one too many.
      A::is(owner, static_cast<Type>(random_.below(std::is_enum_v<Type> ? 5 : 4)));
   }
}

void Node::change() {
   if (!held.empty() && random_.oneIn(12)) held.erase(held.begin() + random_.below(held.size()));

   Vyr::Ptr<Vyr::Entity> const entity = random_.oneIn(6) ? root : random_.pick(reachable());
   support::withAttributes(*entity, [&]<class T, class Attributes>(T& typed, Attributes) {
      // Any attribute, but more often those around which the structure changes.
      constexpr Vyr::AttributeId favourites[] = {518, 518, 647, 653, 771, 771};
      auto const changeIt = [&]<class A>() { change<A>(typed); };
      if (random_.oneIn(2) && Attributes::visit(random_.pick(favourites), changeIt)) return;
      unsigned skipped = random_.below(Attributes::size);
      Attributes::any([&]<class A>() { return skipped-- == 0 && (change<A>(typed), true); });
   });
}

}  // namespace simulation
