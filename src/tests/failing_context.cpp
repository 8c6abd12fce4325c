// A configuration whose version does not parse: build_generated_context throws.
#include "config/context.hpp"

namespace tolvaro::config {

Context build_generated_context(assets::EmbeddedAssets assets) {
  Context context;
  context.assets = std::make_unique<const assets::EmbeddedAssets>(std::move(assets));
  context.package_info.version = parse_semver("0.1");
  return context;
}

}  // namespace tolvaro::config
