// Puts every program-wide variable back as at program load.
#pragma once

namespace support {

// Platform, kit and shell state as at program load; the pool empty.
void ResetProgramState();

}  // namespace support
