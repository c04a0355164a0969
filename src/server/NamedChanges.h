// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/hostfs/HostFileSystem.h"

#include <string>

namespace torvane {

// The disk commands that name their entries whole, as Windows takes such
// names: the folder the directory part leads to, then the entry there.

// Each 0 or the error code that says why not.

// Fails when the name exists already, in any case. "new\" is "new".
int MakeFolderNamed(const HostFileSystem& files, const C64Name& name);
// Never replaces an existing entry. "sub\" names the folder sub.
int RenameNamed(const HostFileSystem& files, const C64Name& oldName, const C64Name& newName);

} // namespace torvane
