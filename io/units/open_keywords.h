// The OPEN keywords: the codes by which compiled code names them in a
// keyword list, the value table of every keyword that takes a word, and the
// parameter block that a keyword list fills.
#pragma once

#include <cstdint>
#include <span>

#include "qelvmdd/units.h"

namespace zandor {

// Keyword codes of the keyword list.
namespace keyword {
constexpr std::uint8_t kLowest = 2;
constexpr std::uint8_t kAccess = 2;
constexpr std::uint8_t kAssociateVariable = 4;
constexpr std::uint8_t kAssociateVariableType = 5;
constexpr std::uint8_t kBlank = 6;
constexpr std::uint8_t kCarriageControl = 8;
constexpr std::uint8_t kDefaultFile = 10;
constexpr std::uint8_t kDispose = 12;
constexpr std::uint8_t kFile = 13;
constexpr std::uint8_t kForm = 15;
constexpr std::uint8_t kOrganization = 18;
constexpr std::uint8_t kReadOnly = 20;
constexpr std::uint8_t kRecl = 21;
constexpr std::uint8_t kRecordType = 23;
constexpr std::uint8_t kShared = 25;
constexpr std::uint8_t kStatus = 26;
constexpr std::uint8_t kName = 43;
constexpr std::uint8_t kMaxRec = 49;
constexpr std::uint8_t kBlockSize = 50;
constexpr std::uint8_t kBufferCount = 51;
constexpr std::uint8_t kConvert = 52;
constexpr std::uint8_t kUnused54 = 54;  // 54 to 56: accepted, no effect
constexpr std::uint8_t kUnused55 = 55;
constexpr std::uint8_t kUnused56 = 56;
constexpr std::uint8_t kUserOpen = 57;
constexpr std::uint8_t kAction = 58;
constexpr std::uint8_t kDelim = 59;
constexpr std::uint8_t kPad = 60;
constexpr std::uint8_t kPosition = 61;
constexpr std::uint8_t kReclInBytes = 65;
constexpr std::uint8_t kIoFocus = 66;
constexpr std::uint8_t kMode = 67;
constexpr std::uint8_t kShare = 68;
constexpr std::uint8_t kTitle = 69;
constexpr std::uint8_t kBuffered = 71;
constexpr std::uint8_t kHighest = 71;

// The public names of the keywords are the same codes.
static_assert(kAccess == QELVMDD_OPEN_ACCESS);
static_assert(kAssociateVariable == QELVMDD_OPEN_ASSOCIATEVARIABLE);
static_assert(kAssociateVariableType == QELVMDD_OPEN_ASSOCIATEVARIABLE_TYPE);
static_assert(kBlank == QELVMDD_OPEN_BLANK);
static_assert(kCarriageControl == QELVMDD_OPEN_CARRIAGECONTROL);
static_assert(kDefaultFile == QELVMDD_OPEN_DEFAULTFILE);
static_assert(kDispose == QELVMDD_OPEN_DISPOSE);
static_assert(kFile == QELVMDD_OPEN_FILE);
static_assert(kForm == QELVMDD_OPEN_FORM);
static_assert(kOrganization == QELVMDD_OPEN_ORGANIZATION);
static_assert(kReadOnly == QELVMDD_OPEN_READONLY);
static_assert(kRecl == QELVMDD_OPEN_RECL);
static_assert(kRecordType == QELVMDD_OPEN_RECORDTYPE);
static_assert(kShared == QELVMDD_OPEN_SHARED);
static_assert(kStatus == QELVMDD_OPEN_STATUS);
static_assert(kName == QELVMDD_OPEN_NAME);
static_assert(kMaxRec == QELVMDD_OPEN_MAXREC);
static_assert(kBlockSize == QELVMDD_OPEN_BLOCKSIZE);
static_assert(kBufferCount == QELVMDD_OPEN_BUFFERCOUNT);
static_assert(kConvert == QELVMDD_OPEN_CONVERT);
static_assert(kUserOpen == QELVMDD_OPEN_USEROPEN);
static_assert(kAction == QELVMDD_OPEN_ACTION);
static_assert(kDelim == QELVMDD_OPEN_DELIM);
static_assert(kPad == QELVMDD_OPEN_PAD);
static_assert(kPosition == QELVMDD_OPEN_POSITION);
static_assert(kReclInBytes == QELVMDD_OPEN_RECL_BYTES);
static_assert(kIoFocus == QELVMDD_OPEN_IOFOCUS);
static_assert(kMode == QELVMDD_OPEN_MODE);
static_assert(kShare == QELVMDD_OPEN_SHARE);
static_assert(kTitle == QELVMDD_OPEN_TITLE);
static_assert(kBuffered == QELVMDD_OPEN_BUFFERED);
}  // namespace keyword

// The codes that the value tables give.  CARRIAGECONTROL and ORGANIZATION
// use the unit's own codes (lub.h); RECORDTYPE too, except that 'VARIABLE'
// is 2 here.
namespace open_access {
constexpr std::int32_t kSequential = 1, kDirect = 2, kAppend = 3, kKeyed = 4;
}
namespace open_blank {
constexpr std::int32_t kZero = 1, kNull = 2;
}
namespace open_convert {
constexpr std::int32_t kBigEndian = 1, kLittleEndian = 2, kKlxD = 3, kKlxG = 4, kIbm = 5, kCray = 6, kFdx = 7,
                       kFgx = 8, kNative = 9;
}
namespace open_dispose {
constexpr std::int32_t kKeep = 1, kDelete = 2, kPrint = 3, kSubmit = 4, kPrintDelete = 5, kSubmitDelete = 6;
}
namespace open_form {
constexpr std::int32_t kFormatted = 1, kUnformatted = 2, kBinary = 4;
}
namespace open_record_type {
constexpr std::int32_t kVariable = 2;
}
namespace open_status {
constexpr std::int32_t kOld = 1, kNew = 2, kScratch = 3, kUnknown = 4, kReplace = 5;
}
namespace open_action {  // ACTION and MODE
constexpr std::int32_t kRead = 1, kReadWrite = 2, kWrite = 3;
}
namespace open_delim {
constexpr std::int32_t kApostrophe = 1, kNone = 2, kQuote = 3;
}
namespace open_pad {
constexpr std::int32_t kNo = 1, kYes = 2;
}
namespace open_position {
constexpr std::int32_t kAppend = 1, kAsis = 2, kRewind = 3;
}
namespace open_share {
constexpr std::int32_t kCompat = 1, kDenyNone = 2, kDenyRead = 3, kDenyReadWrite = 4, kDenyWrite = 5;
}
namespace open_buffered {
constexpr std::int32_t kNo = 1, kYes = 2;
}

struct KeywordWord {
  const char* word;
  std::int32_t code;
};

inline constexpr KeywordWord kAccessWords[] = {
    {"SEQUENTIAL", open_access::kSequential}, {"DIRECT", open_access::kDirect},
    {"APPEND", open_access::kAppend}, {"KEYED", open_access::kKeyed}};
inline constexpr KeywordWord kBlankWords[] = {{"ZERO", open_blank::kZero}, {"NULL", open_blank::kNull}};
inline constexpr KeywordWord kCarriageControlWords[] = {{"FORTRAN", 1}, {"LIST", 2}, {"NONE", 3}};
inline constexpr KeywordWord kConvertWords[] = {
    {"BIG_ENDIAN", open_convert::kBigEndian}, {"LITTLE_ENDIAN", open_convert::kLittleEndian},
    {"KLXD", open_convert::kKlxD}, {"KLXG", open_convert::kKlxG}, {"IBM", open_convert::kIbm},
    {"CRAY", open_convert::kCray}, {"FDX", open_convert::kFdx}, {"FGX", open_convert::kFgx},
    {"NATIVE", open_convert::kNative}};
inline constexpr KeywordWord kDisposeWords[] = {
    {"SAVE", open_dispose::kKeep}, {"KEEP", open_dispose::kKeep}, {"DELETE", open_dispose::kDelete},
    {"PRINT", open_dispose::kPrint}, {"SUBMIT", open_dispose::kSubmit},
    {"PRINT/DELETE", open_dispose::kPrintDelete}, {"SUBMIT/DELETE", open_dispose::kSubmitDelete}};
inline constexpr KeywordWord kFormWords[] = {
    {"FORMATTED", open_form::kFormatted}, {"UNFORMATTED", open_form::kUnformatted}, {"BINARY", open_form::kBinary}};
inline constexpr KeywordWord kOrganizationWords[] = {{"SEQUENTIAL", 1}, {"RELATIVE", 2}, {"INDEXED", 3}};
inline constexpr KeywordWord kRecordTypeWords[] = {
    {"FIXED", 1}, {"VARIABLE", open_record_type::kVariable}, {"SEGMENTED", 3}, {"STREAM", 5}, {"STREAM_LF", 6},
    {"STREAM_CR", 7}};
inline constexpr KeywordWord kStatusWords[] = {
    {"OLD", open_status::kOld}, {"NEW", open_status::kNew}, {"SCRATCH", open_status::kScratch},
    {"UNKNOWN", open_status::kUnknown}, {"REPLACE", open_status::kReplace}};
inline constexpr KeywordWord kActionWords[] = {
    {"READ", open_action::kRead}, {"READWRITE", open_action::kReadWrite}, {"WRITE", open_action::kWrite}};
inline constexpr KeywordWord kDelimWords[] = {
    {"APOSTROPHE", open_delim::kApostrophe}, {"NONE", open_delim::kNone}, {"QUOTE", open_delim::kQuote}};
inline constexpr KeywordWord kPadWords[] = {{"NO", open_pad::kNo}, {"YES", open_pad::kYes}};
inline constexpr KeywordWord kPositionWords[] = {
    {"APPEND", open_position::kAppend}, {"ASIS", open_position::kAsis}, {"REWIND", open_position::kRewind}};
inline constexpr KeywordWord kShareWords[] = {
    {"COMPAT", open_share::kCompat}, {"DENYNONE", open_share::kDenyNone}, {"DENYRD", open_share::kDenyRead},
    {"DENYRW", open_share::kDenyReadWrite}, {"DENYWR", open_share::kDenyWrite}};
inline constexpr KeywordWord kBufferedWords[] = {{"NO", open_buffered::kNo}, {"YES", open_buffered::kYes}};

// A text argument: address and length (no terminator).
struct OpenText {
  const char* text = nullptr;
  std::int32_t length = 0;
  bool given() const { return text != nullptr; }
};

// The parameter block: everything one OPEN statement (or an implicit open)
// asks for.  0 (or null) means not given throughout.
struct OpenParameters {
  std::int32_t access = 0;
  void* associated_variable = nullptr;
  std::int32_t associated_type = 0;
  std::int32_t blank = 0;
  std::int32_t block_size = 0;
  std::int32_t buffer_count = 0;
  std::int32_t carriage_control = 0;
  std::int32_t convert = 0;
  OpenText default_file;
  std::int32_t dispose = 0;
  OpenText file;  // FILE= or NAME=
  std::int32_t form = 0;
  std::int32_t max_record = 0;
  std::int32_t organization = 0;
  std::int32_t read_only = 0;
  std::int32_t record_length = 0;
  bool record_length_given = false;  // RECL=0 is given, and wrong
  std::int32_t record_type = 0;
  std::int32_t shared = 0;
  std::int32_t status = 0;
  void* user_open = nullptr;
  std::int32_t action = 0;
  std::int32_t delim = 0;
  std::int32_t pad = 0;
  std::int32_t position = 0;
  bool recl_in_bytes = false;
  bool implicit = false;  // set by the implicit open
  bool iofocus_given = false;
  std::int32_t iofocus = 0;
  std::int32_t mode = 0;
  std::int32_t share = 0;
  OpenText title;
  std::int32_t buffered = 0;
};

constexpr char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value table of a keyword; empty for a keyword that takes no word.
std::span<const KeywordWord> keyword_words(std::uint8_t code);

// Looks a character value up in a table: upper-cased, trailing blanks
// dropped (one character is always kept), then compared exactly.  Returns
// the word's code, or 0 when it is not in the table.
std::int32_t look_up_word(std::span<const KeywordWord> table, const char* text, std::int32_t length);

}  // namespace zandor
