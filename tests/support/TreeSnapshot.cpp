// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TreeSnapshot.h"

#include <fstream>
#include <iterator>

namespace torvane::test {

Tree TreeSnapshot(const std::filesystem::path& root, const std::string& skip)
{
    Tree tree;
    // Walk order does not matter to callers, since the map keeps keys sorted for comparison.
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(root).string();
        // Only an exact relative path matches. Calling disable_recursion_pending on a directory
        // also drops everything below it, so a skip of "a/b" leaves out "a/b" and its whole
        // subtree.
        if (!skip.empty() && relative == skip) {
            it.disable_recursion_pending();
            continue;
        }
        // The link test comes first because is_directory follows links: a link to a folder would
        // otherwise be stored as "<dir>".
        if (it->is_symlink())
            tree[relative] = "-> " + std::filesystem::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[relative] = "<dir>";
        else {
            std::ifstream in(it->path(), std::ios::binary);
            tree[relative] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return tree;
}

} // namespace torvane::test
