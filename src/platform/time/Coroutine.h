#pragma once
// The one place that includes <coroutine> (some toolchains still need the experimental header).
#include <coroutine>
