// A piece is the string's length, the piece's offset in it, and the piece's bytes.
#include "Vyr/attrlog/StringPieces.h"

namespace Vyr {

void String8::Iterator::read(Connection::In& in) {
   if (in.readable() == 0) {  // the empty string, which is a first piece too
      text_.clear();
      total_ = 0;
      return;
   }
   std::byte const* at = in.nextBytes(2 * sizeof(std::uint32_t));
   auto const total = NboAttrLog::load<std::uint32_t>(at);
   auto const offset = NboAttrLog::load<std::uint32_t>(at);
   std::size_t const count = in.readable();

   // A piece at offset 0 is accepted at any time and replaces what was collected; a later one must
   // start exactly where the text ends and repeat the same total.
   bool const fits = offset == 0 || (offset == text_.size() && total == total_);
   if (!fits || offset + count > total) {
      throw AttrLogRecordException("the piece does not continue its string");
   }
   // Neither member changes before the checks have passed, so a rejected piece leaves the
   // collected text as it was.
   total_ = total;
   text_.resize(offset);
   text_.append(reinterpret_cast<char const*>(in.nextBytes(count)), count);
}

void NboAttrLog::writeStringPieces(Ptr<Out> const& out, EntityId entity, AttributeId attribute,
                                   String8 const& text) {
   auto const header = MsgHeader::encoded(entity, attribute);
   // The loop would send nothing for an empty string; read() takes the bare header's empty body as
   // one.
   if (text.empty()) return writeRecord(out, header);

   // A string of 5000 bytes goes as pieces at 0, 2048 and 4096, the last with the remaining 904.
   for (std::size_t offset = 0; offset < text.size(); offset += stringPieceBytes) {
      out->nextHeaderIs(header);
      out << Out::TransactToken::begin << static_cast<std::uint32_t>(text.size())
          << static_cast<std::uint32_t>(offset);
      out->write(text.view().substr(offset, stringPieceBytes));
      out << Out::TransactToken::end;
   }
}

}  // namespace Vyr
