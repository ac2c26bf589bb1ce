#include "console/console.h"

namespace vh {

Console console;

}  // namespace vh
