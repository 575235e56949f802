// Attribute ids: the one number by which the schema, the notifications, the attribute log and the
// generic interface all know an attribute.
#pragma once

#include <cstdint>

namespace Vyr {

// The level of the declaring type times 128, plus the attribute's ordinal in that type. Entity is
// level 1 and each derived type one more. A negative id is the removal of a child or an entry.
using AttributeId = std::int32_t;

inline constexpr AttributeId idsPerLevel = 128;

// The framework's own ids.
namespace ReservedAttr {
inline constexpr AttributeId none = 0;
inline constexpr AttributeId zeroReferences = 5;
inline constexpr AttributeId name = 130;
inline constexpr AttributeId syncMode = 135;
inline constexpr AttributeId orphan = 136;
inline constexpr AttributeId transactionMarker = 137;
inline constexpr AttributeId gone = 138;
inline constexpr AttributeId resend = 139;
inline constexpr AttributeId envelope = 144;
inline constexpr AttributeId hasAttrLogInterface = 154;
}  // namespace ReservedAttr

// What stands for the id of a held-back notice when all of a type's attributes are to be reported.
enum class Replay : AttributeId {
   attributes = -1,  // but a collection only if it has changed
   everything = -2,
};

constexpr bool isReplay(AttributeId id) {
   return Replay{id} == Replay::attributes || Replay{id} == Replay::everything;
}

}  // namespace Vyr
