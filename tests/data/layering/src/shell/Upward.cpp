// Wrong: the engine reaching the window layer.
#include "platform/owl/TWindow.h"
