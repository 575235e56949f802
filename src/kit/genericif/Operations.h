// What each operation code does to each kind of attribute.
//
// These are not members of the interface: a mutator's notification may release that, and whatever
// else the caller passed. So everything is converted before the entity is touched.
#pragma once

#include "kit/genericif/Arguments.h"

namespace kit::generic {

using Op = Vyr::GenericIf::AttributeOp;

struct Request {
   Op::OpId op;
   ConstValue const& index;
   Value const& value;
   bool isConst;
};

template <class A>
void checkNoIndex(Request const& request) {
   if (request.index) Vyr::GenericIf::throwBadIndexAttrException(A::name);
}

template <class A>
[[noreturn]] void refuse(Request const& request) {
   Vyr::GenericIf::throwOpNotSupportedException(A::name, request.op, false);
}

template <ValueAttribute A>
Value set(typename A::Owner& owner, Request const& request) {
   A::is(owner, unwrap<typename A::Type>(request.value.get(), A::name));
   return nullptr;
}

template <ReferenceAttribute A>
Value set(typename A::Owner& owner, Request const& request) {
   using Target = typename A::Type;
   void* const target = request.value ? request.value->voidPtrIs(typePtrOf<Target>()) : nullptr;
   A::is(owner, Vyr::Ptr<Target>(static_cast<Target*>(target)));
   return nullptr;
}

template <InstantiatingAttribute A>
Value set(typename A::Owner& owner, Request const& request) {
   return wrap(std::apply([&](auto const&... arguments) { return A::is(owner, arguments...); },
                          unwrapArguments<typename A::Type>(request.value.get(), A::name)),
               request.isConst);
}

// A value, a reference, a child, or a constructor argument, which can only be read.
template <class A>
Value operate(auto& owner, Request const& request) {
   checkNoIndex<A>(request);
   if (request.op == Op::opGet) return wrap(A::get(owner), request.isConst);
   if constexpr (ValueAttribute<A> || ReferenceAttribute<A> || ChildAttribute<A>) {
      if (request.op == Op::opSet) return set<A>(owner, request);
   }
   if constexpr (ChildAttribute<A>) {
      if (request.op == Op::opDel) return wrap(A::del(owner), request.isConst);
   }
   refuse<A>(request);
}

template <CollectionAttribute A>
Value operate(auto& owner, Request const& request) {
   auto const& members = A::get(owner);
   switch (request.op) {
      case Op::opGet:
         return wrap(A::get(owner, unwrapKey<A>(request.index)), request.isConst);
      case Op::opCount:
         return wrap(members.size(), request.isConst);
      case Op::opVersion:
         return wrap(members.version(), request.isConst);
      case Op::opExists:
         return wrap(members.find(unwrapKey<A>(request.index)) != nullptr, request.isConst);
      case Op::opSet:
         checkNoIndex<A>(request);  // the key is the first argument
         return set<A>(owner, request);
      case Op::opDel:
         return wrap(A::del(owner, unwrapKey<A>(request.index)), request.isConst);
   }
   refuse<A>(request);
}

using Operation = Value (*)(Vyr::Entity&, Request const&);

// What operates on T's attribute with this id, be it inherited. Null for the framework's own
// attributes, and for an unknown id.
template <class T>
Operation operationFor(Vyr::AttributeId id) {
   if constexpr (std::is_same_v<T, Vyr::Entity>) {
      return nullptr;
   } else {
      if (id < T::level * Vyr::idsPerLevel) return operationFor<typename T::Base>(id);
      Operation found = nullptr;
      decltype(typename T::Attr::Constants() + Own<T>())::visit(id, [&]<class A>() {
         found = [](Vyr::Entity& owner, Request const& request) {
            return operate<A>(static_cast<T&>(owner), request);
         };
      });
      return found;
   }
}

}  // namespace kit::generic
