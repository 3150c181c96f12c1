// Which compiled-in ad unit answers a host's placement text.
#pragma once

#include <string>

// The banner unit for any placement containing "ban" (case-sensitive), else the interstitial unit.
// Reads only its argument and constants, so any thread may call it.
std::string adUnitForPlacement(const std::string& placement);
