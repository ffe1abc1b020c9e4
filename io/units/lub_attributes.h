// The four attribute words of a LUB, one name per bit.
#pragma once

#include <cstdint>

namespace zandor {

constexpr std::uint32_t bit(unsigned n) { return std::uint32_t{1} << n; }

// Attribute word 1: connection settings and per-statement specifier bits.
namespace attr1 {
constexpr std::uint32_t kConnected = bit(0);
constexpr std::uint32_t kReadOnly = bit(1);
constexpr std::uint32_t kShared = bit(2);
constexpr std::uint32_t kOpenedOld = bit(3);
constexpr std::uint32_t kScratch = bit(4);
constexpr std::uint32_t kDisposeDelete = bit(5);
constexpr std::uint32_t kDisposePrint = bit(6);
constexpr std::uint32_t kDisposeSubmit = bit(7);
constexpr std::uint32_t kFormatted = bit(8);
constexpr std::uint32_t kUnformatted = bit(9);
constexpr std::uint32_t kAppend = bit(10);
constexpr std::uint32_t kSequential = bit(11);
constexpr std::uint32_t kDirect = bit(12);
constexpr std::uint32_t kKeyed = bit(13);
constexpr std::uint32_t kBlankNull = bit(14);
constexpr std::uint32_t kReclDefaulted = bit(15);
constexpr std::uint32_t kUserOpen = bit(17);
constexpr std::uint32_t kCtrlZRecordIsData = bit(18);  // a one-byte Ctrl-Z record is no end mark
constexpr std::uint32_t kErrOrIostat = bit(19);
constexpr std::uint32_t kEndSpecifier = bit(20);
constexpr std::uint32_t kUnitDefault7 = bit(22);
constexpr std::uint32_t kRecordMarkers = kUnitDefault7;  // RELATIVE records start with a marker byte
constexpr std::uint32_t kOnDisk = bit(23);
constexpr std::uint32_t kDefinedNotOpened = bit(24);
constexpr std::uint32_t kEndTaken = bit(25);
constexpr std::uint32_t kEndfileMark = bit(26);
constexpr std::uint32_t kReadAhead = bit(29);
constexpr std::uint32_t kHoldingRecords = bit(30);
constexpr std::uint32_t kCutAtNextWrite = bit(31);
// The per-statement bits that OPEN and the positioning statements clear
// when they end.
constexpr std::uint32_t kStatementBits = bit(16) | kErrOrIostat | kEndSpecifier | bit(21) | kEndTaken;
}  // namespace attr1

// Attribute word 2.
namespace attr2 {
constexpr std::uint32_t kConversion = bit(0);
constexpr std::uint32_t kBigEndian = bit(1);
constexpr std::uint32_t kNoAdvance = bit(2);
constexpr std::uint32_t kDiscardAfterClose = bit(3);
constexpr std::uint32_t kWriteOnly = bit(6);
constexpr std::uint32_t kPadYes = bit(7);
constexpr std::uint32_t kStandardSemantics = bit(8);
constexpr std::uint32_t kEorSpecifier = bit(12);
constexpr std::uint32_t kFormattedFlags22To23 = bit(14) | bit(15);
constexpr std::uint32_t kReinterpret = bit(16);
constexpr std::uint32_t kPositionAsis = bit(19);
constexpr std::uint32_t kSuppressConversionErrors = bit(20);
constexpr std::uint32_t kUnitDefault26 = bit(21);
constexpr std::uint32_t kReadOnlyRetry = bit(22);
constexpr std::uint32_t kCompatibility = bit(27);
constexpr std::uint32_t kAlternativeOpenMessages = bit(28);
constexpr std::uint32_t kBinaryLayout = bit(29);
constexpr std::uint32_t kFormBinary = bit(30);
// The per-statement bits that OPEN and the positioning statements clear
// when they end.
constexpr std::uint32_t kStatementBits = bit(5) | bit(9);
}  // namespace attr2

// Attribute word 3.
namespace attr3 {
constexpr std::uint32_t kShareDenyNone = bit(0);
constexpr std::uint32_t kShareDenyRead = bit(1);
constexpr std::uint32_t kShareDenyReadWrite = bit(2);
constexpr std::uint32_t kShareDenyWrite = bit(3);
constexpr std::uint32_t kAtStartOfBinaryFile = bit(5);
constexpr std::uint32_t kReopenClosing = bit(8);
constexpr std::uint32_t kAskForFileName = bit(9);
constexpr std::uint32_t kCompatibility = bit(10);
constexpr std::uint32_t kUnitDefault29 = bit(11);
constexpr std::uint32_t kUnformattedRecordOpen = bit(12);
constexpr std::uint32_t kUnitDefault29Binary = bit(13);
constexpr std::uint32_t kLogicalTrueIsOne = bit(14);
constexpr std::uint32_t kExtensionDefault1 = bit(15);  // extension word bit 1
constexpr std::uint32_t kBuffered = bit(16);
constexpr std::uint32_t kKeepNegativeZeroSign = bit(18);  // extension word bit 0
constexpr std::uint32_t kConsolePerOperation = bit(19);
constexpr std::uint32_t kLastWasRewind = bit(20);
constexpr std::uint32_t kDefaultCarriageControl = bit(21) | bit(22);
constexpr std::uint32_t kStandardUnitClosed = bit(23);
}  // namespace attr3

// Attribute word 4: the unformatted transfer's record state.
namespace attr4 {
constexpr std::uint32_t kMorePartsFollow = bit(24);  // another part of this record follows
}  // namespace attr4

}  // namespace zandor
