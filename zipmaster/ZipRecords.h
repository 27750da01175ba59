#pragma once
// The signatures that open the records of a ZIP archive, for the readers
// of this component (List, the SFX conversion).
#include <cstdint>

namespace zipmaster {

constexpr uint32_t EndSignature = 0x06054b50;     // "PK\5\6"
constexpr uint32_t CentralSignature = 0x02014b50; // "PK\1\2"
constexpr uint32_t LocalSignature = 0x04034b50;   // "PK\3\4"
constexpr uint32_t SpanSignature = 0x08074b50;    // "PK\7\8", first volume of a disk set

} // namespace zipmaster
