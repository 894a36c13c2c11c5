#pragma once

#include <filesystem>

#include "lib/result.h"

namespace kelvo {

// Makes `folder` (and any missing parent) with mode 0700, then takes the
// group's and others' permissions off everything beneath it: the vault's
// record is encrypted, but nobody else may copy it for a passphrase search.
// Symbolic links are neither followed nor changed, so nothing outside the
// folder is touched. Run it before the engine's processes start.
Status makePrivateFolder(const std::filesystem::path& folder);

}  // namespace kelvo
