// Random changes, driven by the attribute lists so that no attribute is left out.
#include "Node.h"

#include <algorithm>

namespace simulation {
namespace {

using namespace Inventory::PhyBcm;

// Besides the replicated directory there are side directories, which only references lead to.
constexpr char const* sideName = "side";
constexpr char const* statusName = "status";

bool isUnder(Vyr::Ptr<Vyr::Entity> const& root, Vyr::Entity const& entity) {
   for (Vyr::Ptr<Vyr::Entity const> each = &entity; each; each = each->parent()) {
      if (each == root) return true;
   }
   return false;
}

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

// A cycle of references is freed only once an end that made one of its references breaks it. So
// references lead to later names, except those that a node that breaks its cycles writes to what
// it has made itself in its root: a target outside every root is each end's own once the link that
// carried it is dropped, so a cycle through one would be each end's to break. The replicated
// directory is "main", its PHYs start with p, those of a side directory with z, and those of the
// reader's status with a.
bool mayRefer(Vyr::Entity& owner, Vyr::Entity& target, bool refersBack) {
   refersBack = refersBack && !owner.vyrIsReplica();
   bool const hasReferences = dynamic_cast<PhyBcm*>(&target) || target.name() == "main" ||
                              target.name() == sideName || target.name() == statusName;
   return !hasReferences || owner.name() < target.name() || refersBack;
}

std::string keyText(Vyr::Name const& key) { return std::string(key.view()); }
std::string keyText(Hardware::SensorId key) { return std::to_string(key.value()); }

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
   collect(status, true, found);
   for (auto const& each : held) collect(each, true, found);
   return found;
}

bool Node::silencesOthers(Vyr::Entity const& entity) const {
   return std::any_of(actors_.begin(), actors_.end(), [&](auto const& actor) {
      return actor->entity() == &entity && actor->rethrows();
   });
}

void Node::breakCycles() {
   std::erase_if(breakers_, [](auto const& breaker) { return !breaker->entity(); });
   for (auto const& directory : {root, status}) {
      bool const broken = std::any_of(breakers_.begin(), breakers_.end(), [&](auto const& each) {
         return each->entity() == directory.get();
      });
      if (!directory || broken) continue;
      support::withAttributes(*directory, [&]<class T>(T& typed, auto) {
         if constexpr (requires { typed.phyDelAll(); }) {
            breakers_.emplace_back(new BreakerOf<T>(Vyr::Ptr<T>(&typed)));
         }
      });
   }
}

void Node::watch(bool writes) {
   writesNow_ = writes && mayWrite_;
   budget_ = temper_.budget;
   breakCycles();
   std::erase_if(actors_, [](auto const& actor) { return !actor->entity(); });
   Entities watched;
   for (auto const& actor : actors_)
      watched.emplace_back(
            static_cast<Vyr::Entity*>(const_cast<Vyr::PtrInterface*>(actor->entity())));
   for (auto const& each : reachable()) {
      if (std::find(watched.begin(), watched.end(), each) != watched.end()) continue;
      bool const rethrows = random_.oneIn(3);
      support::withAttributes(*each, [&]<class T>(T& typed, auto) {
         actors_.emplace_back(new Actor(
               Vyr::Ptr<T>(&typed), [this] { react(); }, rethrows));
      });
   }
}

void Node::react() {
   if (budget_ == 0 || !random_.oneIn(4)) return;
   --budget_;
   switch (random_.below(3)) {
      case 0:
         throw ObserversOwn();
      case 1:
         if (temper_.moveBytes) temper_.moveBytes();
         return;
      default:
         if (!writesNow_) return;
         changeSomething();
   }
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
      // Nothing refers into the status, not even the status, nor is what it deletes held: a
      // reference from the writer's root into its replica of the status would take that to the
      // relay. The status's PHYs mostly refer to the replica's.
      bool const fromStatus = status && isUnder(status, owner);
      for (auto const& each : reachable()) {
         auto const typed = Vyr::dynamicCast<Target>(each);
         bool const simple = each->name().view().starts_with("target");
         bool const inStatus = status && isUnder(status, *each);
         if (typed && !inStatus && (tangled_ || simple) &&
             mayRefer(owner, *each, refersBack && isUnder(root, owner)))
            candidates.push_back(typed);
      }
      if (fromStatus && random_.oneIn(2)) {
         std::erase_if(candidates, [](auto const& each) {
            return !dynamic_cast<Inventory::PhyBase*>(each.get());
         });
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
      char const* const form = owner.name() == sideName     ? "z%u"
                               : owner.name() == statusName ? "a%u"
                                                            : "p%u";
      return Vyr::format(form, random_.below(5));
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
         Vyr::Ptr<Vyr::Entity> removed;
         if constexpr (kit::CollectionAttribute<A>) {
            removed = A::del(owner, std::get<0>(arguments));
         } else {
            removed = A::del(owner);
         }
         if (!status || !isUnder(status, owner)) maybeHold(removed);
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

std::vector<Node::Place> Node::places() const {
   std::vector<Place> found;
   for (auto const& each : treeOf(root)) {
      std::string const owner = support::Description::path(*root, *each);
      support::withAttributes(*each, [&](auto& typed, auto attributes) {
         attributes.forEach([&]<class A>() {
            if constexpr (kit::ChildAttribute<A>) {
               if (A::field(typed)) found.push_back({owner, A::id, {}});
            } else if constexpr (kit::CollectionAttribute<A>) {
               for (auto const& entry : A::field(typed))
                  found.push_back({owner, A::id, keyText(entry->fwkKey())});
            }
         });
      });
   }
   return found;
}

template <class Visitor>
void Node::visit(Place const& place, Visitor visit) const {
   for (auto const& each : treeOf(root)) {
      if (support::Description::path(*root, *each) != place.owner) continue;
      support::withAttributes(*each, [&]<class T, class Attributes>(T& typed, Attributes) {
         Attributes::visit(place.attribute, [&]<class A>() {
            if constexpr (kit::InstantiatingAttribute<A>) {
               if constexpr (kit::CollectionAttribute<A>) {
                  for (auto const& entry : A::field(typed)) {
                     if (keyText(entry->fwkKey()) == place.key) return visit(typed, A(), entry);
                  }
               } else if (A::get(typed)) {
                  visit(typed, A(), A::get(typed));
               }
            }
         });
      });
      return;
   }
}

void Node::keep(std::vector<Place> const& places) {
   for (Place const& place : places) {
      visit(place, [&]<class T, class A>(T& owner, A, auto const& held) {
         auto arguments = kit::Constructor<typename A::Type>::make(
               [&]<class Argument>() { return Argument::get(*held); });
         keepers_.emplace_back(new KeeperOf<T, A>(Vyr::Ptr(&owner), std::move(arguments)));
      });
   }
}

void Node::remove(Place const& place) {
   visit(place, [&]<class T, class A>(T& owner, A, auto const& held) {
      if constexpr (kit::CollectionAttribute<A>) {
         A::del(owner, held->fwkKey());
      } else {
         A::del(owner);
      }
   });
}

void Node::change() {
   // An observer may also have put back, differently, what a replacement has just deleted.
   try {
      changeSomething();
   } catch (ObserversOwn const&) {
   } catch (Vyr::NameInUseException const&) {
   }
}

void Node::changeSomething() {
   if (!held.empty() && random_.oneIn(12)) held.erase(held.begin() + random_.below(held.size()));

   // A reader that has a status of its own changes mostly that.
   bool const inStatus = status && random_.oneIn(2);
   Vyr::Ptr<Vyr::Entity> const entity =
         random_.oneIn(6) ? (inStatus ? status : root)
                          : random_.pick(inStatus ? treeOf(status) : reachable());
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
