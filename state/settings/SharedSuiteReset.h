#pragma once

#include "platform/storage/KeyValueSuite.h"

#include <string_view>

namespace lumetta {

// Marker in the companion application's standard suite: the shared suite was reset after the
// upgrade to this generation of the store.
inline constexpr std::string_view v2MigrationKey = "v2Migration";

// The companion application calls this first thing at launch, before anything reads the shared
// suite. When its standard suite has no "v2Migration" value (of any kind), every key of the shared
// suite is removed, so each setting is back at its default for both programs, and "v2Migration" is
// set to the native boolean true. Later launches find the marker and change nothing.
//
// Returns true when it reset the shared suite, false when the marker was already there. The marker
// is written only after the shared suite was emptied, so a failed or interrupted reset is tried
// again at the next launch.
StorageResult<bool> resetSharedSuiteAfterUpgrade(KeyValueSuite& standardSuite, KeyValueSuite& sharedSuite);

// The same on UserDefaultsUtility::userDefaultsManager()'s suites.
StorageResult<bool> resetSharedSuiteAfterUpgrade();

} // namespace lumetta
