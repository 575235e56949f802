// The generic interface: any entity or value, for a client with no compiled knowledge of its type.
//
//    using Op = Vyr::GenericIf::AttributeOp;
//    auto view = Vyr::VyrType::genericIf(entity.get(), false);
//    auto attr = view->type()->type_Attr()->attr("lane");
//    view->attributeOp(Op(attr->id(), Op::opSet), nullptr, attr->valueType()->genericIf("5",
//    false)); view->attributeOp(Op(attr->id(), Op::opGet), nullptr, nullptr)->strRep();    // "5"
#pragma once

#include "Vyr/core/Dir.h"
#include "Vyr/generic/ArgumentList.h"
#include "Vyr/generic/AttributeIterator.h"
#include "Vyr/generic/EntityStrep.h"
#include "Vyr/generic/Exceptions.h"
#include "Vyr/generic/GenericIf.h"
#include "Vyr/generic/GenericIfEntity.h"
#include "Vyr/introspection/IntrospectionReactor.h"
