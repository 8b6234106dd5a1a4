#pragma once

namespace lumetta {

// Settings shared by the facade and both layers: one instance, so a change made through the
// facade is seen by every layer at once. Main thread only.
struct LayerHelper {
    // Write the response body to the console (line B).
    bool showResponseInConsole = false;
    // An attempt numbered n is retried only while n < maxRetryCount; read when an attempt fails.
    int maxRetryCount = 1;
};

} // namespace lumetta
