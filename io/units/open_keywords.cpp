/*
 * Turns the character value of an OPEN keyword into its numeric code. The keyword's code selects a
 * word table, and the value is then searched for in that table. Both searches are linear and keep
 * no state; an empty table or the code 0 stands for no match.
 */
#include "io/units/open_keywords.h"

#include <cstring>

namespace zandor {

namespace {

struct KeywordTable {
  std::uint8_t code;
  std::span<const KeywordWord> words;
};

constexpr KeywordTable kKeywordTables[] = {
    {keyword::kAccess, kAccessWords},     {keyword::kBlank, kBlankWords},
    {keyword::kCarriageControl, kCarriageControlWords},
    {keyword::kDispose, kDisposeWords},   {keyword::kForm, kFormWords},
    {keyword::kOrganization, kOrganizationWords},
    {keyword::kRecordType, kRecordTypeWords},
    {keyword::kStatus, kStatusWords},     {keyword::kConvert, kConvertWords},
    {keyword::kAction, kActionWords},     {keyword::kDelim, kDelimWords},
    {keyword::kPad, kPadWords},           {keyword::kPosition, kPositionWords},
    {keyword::kMode, kActionWords},       {keyword::kShare, kShareWords},
    {keyword::kBuffered, kBufferedWords},
};

// The longest word of any table.
constexpr std::int32_t kLongestWord = 13;

}  // namespace

std::span<const KeywordWord> keyword_words(std::uint8_t code) {
  for (const KeywordTable& table : kKeywordTables)
    if (table.code == code) return table.words;
  return {};
}

std::int32_t look_up_word(std::span<const KeywordWord> table, const char* text, std::int32_t length) {
  while (length > 1 && text[length - 1] == ' ') --length;
  // This bound keeps the copy below inside upper. LITTLE_ENDIAN and SUBMIT/DELETE fill it exactly
  // with 13 characters, so a longer word in a table needs a larger kLongestWord.
  if (length <= 0 || length > kLongestWord) return 0;
  char upper[kLongestWord];
  for (std::int32_t i = 0; i < length; ++i)
    upper[i] = upper_case(text[i]);
  for (const KeywordWord& entry : table)
    if (std::strlen(entry.word) == static_cast<std::size_t>(length) &&
        std::memcmp(entry.word, upper, static_cast<std::size_t>(length)) == 0)
      return entry.code;
  return 0;
}

}  // namespace zandor
