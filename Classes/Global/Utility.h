// The one name for every static helper of the game: text, time, random and files, sound, host calls.
#pragma once

#include "FileUtility.h"
#include "HostUtility.h"
#include "SoundUtility.h"

class Utility : public FileUtility, public SoundUtility, public HostUtility {
  public:
    Utility() = delete;
};
