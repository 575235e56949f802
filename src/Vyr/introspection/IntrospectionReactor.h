// Where libraries declare their schema as they load, and where a client finds what was declared.
//
//    for (auto const& [fullName, type] : Vyr::IntrospectionReactor::global()->types()) ...
#pragma once

#include <map>
#include <vector>

#include "Vyr/introspection/VyrType.h"

namespace Vyr {

// Declarations nest: namespaces hold types, and types hold types and attributes. One that is out
// of place throws InternalException.
class VYR_API IntrospectionReactor : public PtrInterface {
 public:
   static Ptr<IntrospectionReactor> global();

   // True from the start. A library that loads while it is false declares nothing.
   bool active() const { return active_; }
   void activeIs(bool active) { active_ = active; }

   // The declared types, by the path of the scopes they were declared in, joined by "::".
   std::map<Name, VyrType const*> const& types() const { return types_; }
   // Zero between declarations.
   std::size_t openScopes() const { return scopes_.size(); }

   // Each opens a scope, which handleScopeExit() closes.
   void handleNameSpace(char const* name);
   void handleType(Ptr<VyrType const> const& type, Ptr<VyrType const> const& base);
   void handleScopeExit();

   // An attribute of the open type; handleAttrContextExit() ends its declaration.
   void handleAttr(Ptr<VyrAttr> const& attr);
   void handleAttrContextExit();

   // Creates, queues and declares an attribute that is neither a child nor a collection.
   Ptr<VyrAttr> defNoninstantiatingAttr(Ptr<VyrType> const& owner, Name name,
                                        Ptr<VyrType> const& valueType, Ptr<VyrType> const& key,
                                        VyrAttr::AttrFlags const& flags,
                                        VyrAttr::VyrAttrIntrospectionFlags introspectionFlags,
                                        AttributeId id);

 private:
   struct Scope {
      Name path;
      VyrType const* type;  // null for a namespace
   };

   IntrospectionReactor() = default;

   void openScope(Name const& name, VyrType const* type);

   bool active_ = true;
   bool inAttribute_ = false;
   std::vector<Scope> scopes_;
   std::map<Name, VyrType const*> types_;
};

// Takes the address of an inline operation, so that the library has a copy of it for a debugger
// to call.
VYR_API void forcePointerAccessH(void const* memberPointer);

}  // namespace Vyr
