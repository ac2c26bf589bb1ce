#include "rpg/gameui.h"

namespace vh {

GameUi gameUi;

}  // namespace vh
