// Small files for demo data, stored as uploads of the demo business.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::seed {

// A one-page PDF showing the lines in Helvetica.
std::string onePagePdf(const std::vector<std::string>& lines);

// Stores the bytes as an upload of the business, owned by its owner, as POST /upload would; returns its
// key (random, ending in "." + ext). A private one is what a record of a private kind made it
// (http/uploads.hpp).
enum class Upload { Public, Private };
std::string storeDemoUpload(SeedContext& s, const std::string& name, const std::string& ext,
                            const std::string& contentType, const std::string& bytes, Upload kind = Upload::Public);

// A grey picture of w × h pixels, each pixel's shade (0 black … 255 white) given by shade(x, y), as a PNG
// with stored (uncompressed) blocks.
std::string greyPng(int w, int h, const std::function<int(int, int)>& shade);

// Stores the bytes as an upload of the platform (no business), owned by the super-admin.
std::string storePlatformUpload(SeedContext& s, const std::string& name, const std::string& ext,
                                const std::string& contentType, const std::string& bytes);

}  // namespace tolvaro::seed
