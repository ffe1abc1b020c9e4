#include "io/units/carriage_control.h"

#include <cstring>

#include "io/units/file_share.h"
#include "io/units/lub.h"

namespace zandor {

namespace {

// The carriage-control characters, by what they do.
enum ControlClass : std::size_t { kAdvance, kDouble, kPage, kOverprint, kPrompt, kNone, kClasses };

constexpr ControlClass classify(char control) {
  switch (control) {
    case '0': return kDouble;
    case '1': return kPage;
    case '+': return kOverprint;
    case '$': return kPrompt;
    case '\0': return kNone;
    default: return kAdvance;  // blank and any character not listed
  }
}

// What goes before and after the text: the leading bytes when nothing is
// owed and when a line end is owed, whether the control character itself
// comes first, and whether a carriage return follows the text.
struct Translation {
  const char* leading[2];
  bool control_first;
  bool carriage_return;
};

constexpr std::size_t kNothingOwed = 0;
constexpr std::size_t kLineEndOwed = 1;

// Normal case, by class and then plain / compatible.
constexpr Translation kNormal[kClasses][2] = {
    /* blank */ {{{"", "\n"}, false, true}, {{"", "\n"}, false, true}},
    /* 0 */ {{{"\n", "\n\n"}, false, true}, {{"\r\n", "\n\r\n"}, false, true}},
    /* 1 */ {{{"\f", "\f"}, false, true}, {{"\f\r \r", "\n\f\r \r"}, false, true}},
    /* + */ {{{"", ""}, false, true}, {{"", ""}, false, true}},
    /* $ */ {{{"", "\n"}, false, false}, {{"", "\n"}, false, false}},
    /* NUL */ {{{"", ""}, false, false}, {{"", ""}, false, false}},
};

// Terminal mode after a held prompt was shown and a line was typed after
// it: no line feed or form feed.
constexpr Translation kAfterShown[kClasses][2] = {
    /* blank */ {{{"", ""}, false, true}, {{"", ""}, true, true}},
    /* 0 */ {{{"", ""}, false, true}, {{"", ""}, true, true}},
    /* 1 */ {{{"", ""}, false, true}, {{"", ""}, true, true}},
    /* + */ {{{"", ""}, false, true}, {{"", ""}, true, true}},
    /* $ */ {{{"", ""}, false, false}, {{"", ""}, false, false}},
    /* NUL */ {{{"", ""}, false, false}, {{"", ""}, false, false}},
};

// Terminal mode while a held record is written: no terminator, so that the
// cursor stays after it.  Plain, or compatible with nothing shown yet: the
// leading bytes of the normal case when a line end is owed.
constexpr Translation kHeld[kClasses][2] = {
    /* blank */ {{{"", "\n"}, false, false}, {{"", "\n"}, false, false}},
    /* 0 */ {{{"", "\n\n"}, false, false}, {{"", "\n\r\n"}, false, false}},
    /* 1 */ {{{"", "\f"}, false, false}, {{"", "\n\f\r \r"}, false, false}},
    /* + */ {{{"", ""}, false, false}, {{"", ""}, false, false}},
    /* $ */ {{{"", "\n"}, false, false}, {{"", "\n"}, false, false}},
    /* NUL */ {{{"", ""}, false, false}, {{"", ""}, false, false}},
};

// The same, compatible, after the held record was shown before.
constexpr Translation kHeldShownCompatible[kClasses] = {
    /* blank */ {{"", ""}, true, false},
    /* 0 */ {{"", ""}, true, false},
    /* 1 */ {{"", ""}, true, false},
    /* + */ {{"", ""}, true, false},
    /* $ */ {{"", "\n"}, false, false},
    /* NUL */ {{"", ""}, false, false},
};

}  // namespace

bool translate_fortran(LUB& lub, FileShare& share, bool held, char* record, std::size_t length,
                       std::size_t room, TranslatedRecord* translated) {
  // A record with no character at all counts as one with a blank.
  char control = length > kFortranPrefix ? record[kFortranPrefix] : ' ';
  ControlClass kind = classify(control);
  char* text = record + kFortranText;
  std::size_t text_length = length > kFortranText ? length - kFortranText : 0;

  bool terminal_mode = lub.structure == StructureKind::kTerminal && (lub.attr2 & attr2::kStandardSemantics);
  std::size_t compatible = (lub.attr2 & attr2::kCompatibility) ? 1 : 0;
  bool owed = share.line_open_after_cr || share.line_open_without_cr;

  bool held_on_terminal = terminal_mode && held;
  const Translation* translation;
  if (!terminal_mode || (!share.pending_shown && !held)) translation = &kNormal[kind][compatible];
  else if (!held) translation = &kAfterShown[kind][compatible];
  else if (compatible && share.pending_shown) translation = &kHeldShownCompatible[kind];
  else translation = &kHeld[kind][compatible];

  const char* leading = translation->leading[owed ? kLineEndOwed : kNothingOwed];
  std::size_t leading_length = std::strlen(leading);
  std::size_t before = leading_length + (translation->control_first ? 1 : 0);
  std::size_t after = translation->carriage_return ? 1 : 0;
  if (kFortranText + text_length + after > room) return false;

  char* start = text - before;  // the prefix holds at most five leading bytes and the control character
  std::memcpy(start, leading, leading_length);
  if (translation->control_first) start[leading_length] = control;
  if (after != 0) text[text_length] = '\r';
  translated->start = start;
  translated->length = before + text_length + after;

  if (held_on_terminal) {
    share.line_open_after_cr = false;
    share.line_open_without_cr = false;
    share.pending_shown = true;
  } else {
    share.line_open_after_cr = translation->carriage_return;
    share.line_open_without_cr = !translation->carriage_return;
    share.pending_shown = false;
    share.last_writer = &lub;
  }
  return true;
}

}  // namespace zandor
