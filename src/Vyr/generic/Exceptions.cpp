// The raising operations of the generic interface.
#include "Vyr/generic/Exceptions.h"

#include "Vyr/generic/GenericIf.h"

namespace Vyr {

void GenericIf::throwTypeException(char const* text) {
   throw TypeException(format("missing or of the wrong type: %s", text));
}

void GenericIf::throwBadIndexAttrException(char const* text) {
   throw BadIndexAttrException(format("no index expected: %s", text));
}

void GenericIf::throwUnknownArgException(char const* text) {
   throw UnknownArgException(format("too many arguments: %s", text));
}

void GenericIf::throwUnknownAttrException(char const* text) {
   throw UnknownAttrException(format("unknown attribute: %s", text));
}

void GenericIf::throwConstException(char const* text) { throw ConstException(text); }

void GenericIf::throwOpNotSupportedException(char const* text, AttributeOp::OpId op,
                                             bool throughIterator) {
   throw OpNotSupportedException(format("operation 0x%02x%s not supported: %s",
                                        static_cast<unsigned>(op),
                                        throughIterator ? " through an iterator" : "", text));
}

}  // namespace Vyr
