#include "io/units/implicit_open.h"

#include "io/units/connection.h"
#include "io/units/lub.h"
#include "io/units/open_keywords.h"

namespace zandor {

// A READ expects its file to exist; a WRITE makes it when it does not.  A
// unit defined by DEFINE FILE keeps its record length, maximum record and
// associated variable.
ConditionCode open_implicitly(LUB& lub, const ImplicitOpen& how) {
  OpenParameters parameters;
  parameters.access = how.direct ? open_access::kDirect : open_access::kSequential;
  parameters.status = how.reading ? open_status::kOld : open_status::kUnknown;
  parameters.form = how.formatted ? open_form::kFormatted : open_form::kUnformatted;
  parameters.implicit = true;
  if (lub.attr1 & attr1::kDefinedNotOpened) {
    parameters.max_record = lub.maximum_record;
    parameters.record_length = lub.record_length;
    parameters.record_length_given = true;
    parameters.associated_variable = lub.associated_variable;
    parameters.associated_type = lub.associated_variable_type;
  }
  return connect(parameters, lub);
}

}  // namespace zandor
