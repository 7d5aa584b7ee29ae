/*
 * Gets the stock interface atlas and writes its files to the atlas folder under the output
 * directory, returning 1 as soon as either step fails.
 */
#include "authoring/bake/AssetBake.h"

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/StockAtlas.h"
#include "engine/ui/Ui.h"

namespace city::bake {

int AssetBake::Main(const std::string& outDir) {
    std::shared_ptr<const eng::SpriteAtlas> atlas = eng::stockUiAtlas();
    if (!atlas) return 1;  // the packer logged why
    std::string error;
    if (!atlas->writeFiles(outDir + "/" + eng::Ui::kAtlasFolder, error)) {
        eng::Log::error(error);
        return 1;
    }
    return 0;
}

}  // namespace city::bake
