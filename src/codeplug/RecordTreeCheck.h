#pragma once

#include <cstdint>
#include <vector>

// The structure check a record-tree file passes before anything is loaded from it: starting at the root,
// every node reached through a first-child or next-sibling link has its whole header and its whole data area
// (the data length rounded up to whole 4-byte words) inside the file, every link is 0 or names a header
// inside the file, and no node is reached twice. A file cut short, or one whose links lead outside it or back
// into the tree, fails; nodes the loaders look for and do not find are not the check's concern. The walk
// visits every node once, so it stays linear in the file's size.
bool RecTreeStructureIsSound(const std::vector<uint8_t>& bytes);
