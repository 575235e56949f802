// The throwers, kept out of line so that a check costs its caller one branch.
#include "Vyr/core/Exception.h"

#include "Vyr/core/Ptr.h"

namespace Vyr {

char const* Exception::what() const noexcept { return message_.c_str(); }

void throwRangeException(String8 const& message) { throw RangeException(message); }
void throwNameInUseException(String8 const& message) { throw NameInUseException(message); }
void throwInternalException(String8 const& message) { throw InternalException(message); }
void throwNullValidPtr() { throwRangeException("null ValidPtr"); }

}  // namespace Vyr
