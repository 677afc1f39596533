#pragma once

// The columns of a file list, in order. The five after the name are the row's sub-items 0 to 4,
// which the file operations read by these positions.
namespace FileListColumn {
enum : int { Name, Size, Type, Modified, Attributes, Path, COUNT };
}
