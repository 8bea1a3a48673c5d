/*
 * Keeps one pointer to the run values in force; it is never null, since nullptr selects the
 * defaults.
 */
#include "core/RougeRunValues.h"

namespace {
const RougeRunValues kDefaults{};
const RougeRunValues* currentValues = &kDefaults;
}  // namespace

const RougeRunValues& RougeRunValues::Current() {
  return *currentValues;
}

void RougeRunValues::SetCurrent(const RougeRunValues* values) {
  currentValues = values ? values : &kDefaults;
}
