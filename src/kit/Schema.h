// Declares types to the framework's introspection, from their attribute lists.
//
//    void vyrInitFans() {
//       static bool declared = false;
//       kit::Schema schema(declared);
//       if (!schema) return;
//       schema.prepare<Fan, Vyr::Entity>();
//       schema.declare<Fan>({"Inventory"});
//    }
#pragma once

#include <initializer_list>

#include "Vyr/introspection/IntrospectionReactor.h"
#include "kit/Descriptor.h"

namespace kit {

// Turns the attribute lists of classes and enumerations into descriptors and reports them to the
// global introspection reactor. A registration function constructs a Schema over its own static
// flag, stops if the object tests false, then calls prepare() and declare(). Declaring a type
// opens a scope on the reactor, fills the descriptor from the type's lists and closes the scope
// again, so the calls to the reactor nest as the declarations do. The free functions below run at
// library load: they name the types, cache attribute handles and call the registration once more.
class Schema {
 public:
   // Sets `declared` if it is clear and the reactor is active; only then is there work to do.
   explicit Schema(bool& declared) {
      if (declared) return;
      auto reactor = Vyr::IntrospectionReactor::global();
      // While the reactor is inactive the flag stays false, so a later call of the same
      // registration tries again. Once it is true, every later Schema over that flag is empty.
      declared = reactor->active();
      if (declared) reactor_ = std::move(reactor);
   }

   // Must be tested before declare(), which uses reactor_ without a check.
   explicit operator bool() const { return reactor_ != nullptr; }

   // Makes the descriptors of a unit and of the bases it copies from, in this order.
   template <class... Types>
   void prepare() {
      (prepareType<Types>(), ...);
   }

   // Declares the types inside the nested namespaces.
   template <class... Types>
   void declare(std::initializer_list<char const*> namespaces) {
      for (char const* const each : namespaces) reactor_->handleNameSpace(each);
      (declareType<Types>(), ...);
      // One exit for each namespace opened: {"Inventory"} gives one, and an empty list gives none,
      // which leaves the types outside any namespace opened here.
      for (auto open = namespaces.size(); open > 0; --open) reactor_->handleScopeExit();
   }

 private:
   using TypeFlag = Vyr::VyrType::TypeFlag;

   template <class T>
   static void prepareType() {
      // Called for its effect alone; the result is dropped.
      typeOf<T>();
      if constexpr (std::is_class_v<T>) {
         // Naming the two operators instantiates them for this T. An enumeration has no such
         // pointer, hence the test above.
         auto const dereference = &Vyr::Ptr<T>::operator*;
         auto const arrow = &Vyr::Ptr<T>::operator->;
         Vyr::forcePointerAccessH(&dereference);
         Vyr::forcePointerAccessH(&arrow);
      }
   }

   template <class T>
   requires std::is_class_v<T>
   void declareType() {
      Vyr::VyrType& type = *T::_fwkType();
      Vyr::VyrType const& base = *T::Base::_fwkType();
      reactor_->handleType(&type, &base);
      type.sizeIs(sizeof(T));
      type.isEntityIs(true);
      type.hasGenericIfSupportIs(true);
      declareArguments<T>(type);

      // Copies only what the base's queue holds by now, so a base must be declared before the
      // types derived from it. Inherited attributes thus precede T's own in the queue.
      for (auto const& inherited : base.attributeQ()) enqueue(type, inherited->deriveFor(&type));
      // T's scope is still open here, so its enumerations are nested in it.
      T::Attr::Enumerations::forEach([&]<class E>() { declareType<typename E::Type>(); });
      define(type, "vyrHasAttrLogInterface", typeOf<bool>(), Vyr::Pattern::frameworkHook,
             Vyr::ReservedAttr::hasAttrLogInterface);
      T::Attr::Constants::forEach([&]<class A>() {
         define(type, A::name, typeOf<typename A::Type>(), Vyr::Pattern::constant, A::id);
      });
      Own<T>::forEach([&]<class A>() { declareAttribute<A>(type); });
      reactor_->handleScopeExit();
   }

   template <class E>
   requires std::is_enum_v<E>
   void declareType() {
      Vyr::VyrType& type = *typeOf<E>();
      reactor_->handleType(&type, nullptr);
      type.sizeIs(sizeof(E));
      for (TypeFlag const flag : {TypeFlag::enumeration, TypeFlag::passedByValue}) {
         if (type.typeFlags().has(flag)) continue;
         type.typeFlags().set(flag);
         type.typeFlagsDoEmbeddedWriteConstraints();
      }
      type.hasGenericIfSupportIs(true);
      // An enumerator's id is its position in the list: three names get 0, 1 and 2, whatever
      // values the enum itself assigns.
      for (Vyr::AttributeId value = 0; char const* const name : Enumeration<E>::enumerators) {
         define(type, name, &type, Vyr::Pattern::enumerator, value++);
      }
      type.valAttrIs(type.type_Attr()->attr("value").get());
      reactor_->handleScopeExit();
   }

   template <class A>
   static constexpr Vyr::AttrPattern patternOf() {
      // Collection is the fallback, so a new kind of attribute needs its own case here or it is
      // declared as a collection.
      Vyr::AttrPattern const pattern = ValueAttribute<A>       ? Vyr::Pattern::value
                                       : ReferenceAttribute<A> ? Vyr::Pattern::reference
                                       : ChildAttribute<A>     ? Vyr::Pattern::child
                                                               : Vyr::Pattern::collection;
      return A::Owner::Attr::virtualMutators ? pattern.with(Vyr::VyrAttr::Access::virtualOperations)
                                             : pattern;
   }

   template <class A>
   void declareAttribute(Vyr::VyrType& owner) {
      define(owner, A::name, typeOf<typename A::Type>(), patternOf<A>(), A::id);
   }

   // Being constrained, this overload wins over the one above for attributes that create their
   // value. These need a key and constructor arguments, which define() does not take.
   template <InstantiatingAttribute A>
   void declareAttribute(Vyr::VyrType& owner) {
      using Member = typename A::Type;
      Vyr::VyrAttr& node = *owner.type_Attr();
      node.attrDel(A::name);
      auto const create = [&](Vyr::VyrAttr* key) {
         return node.attrIs(A::name, typeOf<Member>(), key, nullptr, patternOf<A>().flags, A::id);
      };

      Vyr::Ptr<Vyr::VyrAttr> attr;
      if constexpr (CollectionAttribute<A>) {
         using Key = typename Constructor<Member>::template At<0>;
         attr = create(node.attr(Key::name).get());
         attr->keyTypeIs(typeOf<typename Key::Type>());
         attr->keyNameIs(Key::name);
         // Goes with At<0> above: the key is the member's first constructor argument.
         attr->keyArgIndexIs(0);
      } else {
         attr = create(nullptr);
      }
      // The arguments and flags are set before enqueue(), which hands the attribute to the
      // reactor.
      declareArguments<Member>(*attr);
      attr->introspectionFlagsIs(patternOf<A>().introspectionFlags);
      enqueue(owner, attr);
   }

   // T's constructor arguments, on T's own descriptor or on an attribute that creates a T.
   template <class T>
   static void declareArguments(auto& descriptor) {
      // Fills two parallel queues; a name and its type share the same position.
      Constructor<T>::forEach([&]<class Argument>() {
         descriptor.constructorArgNameQEnq(Argument::name);
         descriptor.constructorArgTypeQEnq(Argument::typeName);
      });
   }

   void define(Vyr::VyrType& owner, char const* name, Vyr::VyrType* type,
               Vyr::AttrPattern const& pattern, Vyr::AttributeId id) {
      reactor_->defNoninstantiatingAttr(&owner, name, type, nullptr, pattern.flags,
                                        pattern.introspectionFlags, id);
   }

   void enqueue(Vyr::VyrType& owner, Vyr::Ptr<Vyr::VyrAttr> const& attr) {
      // Types derived from the owner copy their inherited attributes from this queue.
      owner.attributeQEnq(attr);
      reactor_->handleAttr(attr);
      reactor_->handleAttrContextExit();
   }

   Vyr::Ptr<Vyr::IntrospectionReactor> reactor_;
};

template <class T>
void loadType() {
   if constexpr (std::is_enum_v<T>) {
      Vyr::VyrType::typeNodeIs(typeOf<T>(), Enumeration<T>::fullName);
   } else {
      Vyr::VyrType::typeNodeIs(T::_fwkType(), T::Attr::fullName());
      // Covers only the attributes T itself declares; those of a base get their handles when the
      // base is loaded.
      Own<T>::forEach(
            []<class A>() { A::handle = T::_fwkType()->type_Attr()->attr(A::name).get(); });
   }
}

// What a unit does when its library is loaded: it makes each type known under its full name, caches
// the handles of its attributes, and gives the registration its last chance.
template <class... Types>
void loadUnit(void (&registration)()) {
   (loadType<Types>(), ...);
   // Does nothing if an earlier call has already set the registration's flag.
   registration();
}

}  // namespace kit
