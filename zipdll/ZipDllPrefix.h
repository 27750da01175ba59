#pragma once
// Archives with something in front of them (a self-extractor's stub): where
// the archive begins, and a libzip source that keeps those bytes when it
// writes the archive anew.
#include <zip.h>

#include <cstdint>
#include <string>

namespace zipdll {

// The bytes in front of the archive's first local header (of its central
// directory when it holds no entries); 0 for a plain archive or a missing
// file, -1 when the file is no archive that can be read this way.
int64_t archivePrefixSize(const std::string& path);

// A source for zip_open_from_source over path, whose writing goes to a new
// file beside it that starts with the first prefix bytes of path and is
// renamed into place only on commit. Offsets are positions in the whole file.
zip_source_t* prefixKeepingSource(const std::string& path, int64_t prefix, zip_error_t* error);

} // namespace zipdll
