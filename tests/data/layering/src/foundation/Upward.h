#pragma once
// Wrong: foundation reaching up into the open file.
#include "document/QulCartella.h"
#include "platform/sys/Geometry.h"
