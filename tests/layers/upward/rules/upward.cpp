// A rules file reaching up into the screens: the layer check must refuse it.
#include "menus/menu_keys.h"
#include "platform/clock.h"
