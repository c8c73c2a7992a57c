#pragma once
// Wrong: Qt in a ui header.
#include <QWidget>
