#pragma once
// Services that a higher layer installs for a lower one: the template lives
// with the system layer, whose own hooks use it too.
#include "platform/sys/Installed.h"
