// String attributes on the log. A string goes in pieces, a record each, so that no record needs to
// be long; the empty string is one empty record.
#pragma once

#include <string>

#include "Vyr/attrlog/Out.h"

namespace Vyr {

// Collects the pieces of one string. It holds what has arrived, never what is announced.
class VYR_API String8::Iterator {
 public:
   bool isComplete() const { return text_.size() == total_; }
   String8 string() const { return text_; }

   // Takes all that is readable as one piece; a first piece, or nothing, starts afresh. Throws
   // AttrLogRecordException for a piece that does not continue the string.
   void read(Connection::In& in);

 private:
   std::string text_;
   std::uint32_t total_ = 0;
};

inline Ptr<Connection::In> const& operator>>(Ptr<Connection::In> const& in, String8::Iterator& it) {
   it.read(*in);
   return in;
}

namespace NboAttrLog {

inline constexpr std::size_t stringPieceBytes = 2048;

// All the pieces, with nothing between them.
VYR_API void writeStringPieces(Ptr<Out> const& out, EntityId entity, AttributeId attribute,
                               String8 const& text);

}  // namespace NboAttrLog
}  // namespace Vyr
