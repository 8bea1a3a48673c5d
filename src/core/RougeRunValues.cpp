#include "core/RougeRunValues.h"

namespace {
const RougeRunValues kDefaults{};
const RougeRunValues* current = &kDefaults;
}  // namespace

const RougeRunValues& RougeRunValues::Current() {
  return *current;
}

void RougeRunValues::SetCurrent(const RougeRunValues* values) {
  current = values ? values : &kDefaults;
}
