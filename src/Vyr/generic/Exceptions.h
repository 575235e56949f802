// What the generic interface throws. Each message holds the name of the attribute, argument, key or
// type at fault.
#pragma once

#include "Vyr/core/Exception.h"

namespace Vyr {

// A value, key or argument that is missing or of another type, or an entity that is.
class VYR_API TypeException : public Exception {
   using Exception::Exception;
};

// An index where the operation takes none.
class VYR_API BadIndexAttrException : public Exception {
   using Exception::Exception;
};

// More arguments than the constructor takes.
class VYR_API UnknownArgException : public Exception {
   using Exception::Exception;
};

// A name or an id that is no attribute of the type.
class VYR_API UnknownAttrException : public Exception {
   using Exception::Exception;
};

// A modifying operation on a const interface.
class VYR_API ConstException : public Exception {
   using Exception::Exception;
};

// An operation that this kind of attribute does not have.
class VYR_API OpNotSupportedException : public Exception {
   using Exception::Exception;
};

}  // namespace Vyr
