// The framework's exceptions.
#pragma once

#include <exception>

#include "Vyr/core/String.h"

namespace Vyr {

class VYR_API Exception : public std::exception {
 public:
   // The families of exceptions that a scope can say it expects.
   enum class Id { any = 0, range = 12, nameInUse = 16, attrLog = 48 };

   explicit Exception(String8 message) : message_(std::move(message)) {}

   char const* what() const noexcept override;

 private:
   String8 message_;
};

// A value outside what its type or attribute allows.
class VYR_API RangeException : public Exception {
   using Exception::Exception;
};

// A name that already stands for something else.
class VYR_API NameInUseException : public Exception {
   using Exception::Exception;
};

// An operation that the state of the framework does not allow.
class VYR_API InternalException : public Exception {
   using Exception::Exception;
};

[[noreturn]] VYR_API void throwRangeException(String8 const& message);
[[noreturn]] VYR_API void throwNameInUseException(String8 const& message);
[[noreturn]] VYR_API void throwInternalException(String8 const& message);

// Says that the enclosing scope handles a family of exceptions. Since this framework logs no
// exception, expected or not, the guard costs nothing.
class VYR_API Expect {
 public:
   explicit Expect(Exception::Id /*id*/) {}
   Expect(Expect const&) = delete;
   Expect& operator=(Expect const&) = delete;
};

// For a step of a teardown, which has nobody to throw to and must go on to its end.
template <class Step>
void ignoringExceptions(Step step) noexcept {
   try {
      step();
   } catch (...) {
   }
}

}  // namespace Vyr
