#pragma once
// Wrong: Qt in an engine header.
#include <QString>
#include "foundation/CStringW.h"
