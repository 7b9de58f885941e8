#pragma once
// What the album writer's progress display shows while it collects the picture files.
#include "platform/text.h"

// The percentage of the collected files: trunc((collected / counted) x 100), computed in doubles, the
// quotient first. When the folder gained files after they were counted (more collected than counted, or none
// counted), the files collected so far count as the whole, so the percentage stays within 0 to 100.
int ProgressPercent(int collected, int counted);

// The working text after the given number of files: three dots, then two, then one, then three again.
platform::Text ProgressWorkingText(int collected);
