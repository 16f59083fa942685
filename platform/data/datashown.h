#pragma once
// Told, with no detail, whenever a data source hears that what its
// controls show may have changed (a value, the record, the cursor, the
// state): the screens' idle work (captions, status bars) follows the data
// from here, whichever form or control the source serves.

#include <functional>

namespace zor {

using DataShownListener = std::function<void()>;

// One listener for the program; setting one returns the one it replaces.
DataShownListener SetDataShownListener(DataShownListener listener);

}  // namespace zor
