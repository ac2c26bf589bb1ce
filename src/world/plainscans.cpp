#include "world/plainscans.h"

namespace vh {

PlainScans plainScans;

}  // namespace vh
