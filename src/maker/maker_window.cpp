#include "maker/maker_window.h"

void OnMenuRemake() {}
