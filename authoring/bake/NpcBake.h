#pragma once
// The npcs recipe: the ten person templates "NPC/<group>" (brain, fourteen states with their clips and
// tuning, body, motor, health, the rig with its bones, aim point and ornaments), their ten ragdolls
// "NPCRagdoll/<group>" in the rig's child order, and the ragdoll pool "BigPhoneItem/RagDollPool".
#include <string>
#include <vector>

namespace city::bake {

class NpcBake {
  public:
    struct Group {
        const char* name;     ///< "NormalWhite": the template "NPC/NormalWhite"
        const char* poolKey;  ///< the pool's template field stem ("normalWhite")
        int type;             ///< NPCTYPE of the template
        bool attack, police, fightBack, handGun;
        float scale;  ///< proportions of the figure
        int ornaments;
    };
    /// The ten groups, in the NPC pool's field order.
    static const std::vector<Group>& Groups();
    /// Writes every template under outDir/templates, the skins' materials read from assetsDir's
    /// Mat/NPC; the exit code (errors logged with the file).
    static int Main(const std::string& outDir, const std::string& assetsDir);
    /// The template texts of one group: the person and its ragdoll. The person's skin material is found
    /// through the asset roots set at the time ("Mat/NPC/<group>"); without it the skin has none.
    static std::string PersonText(const Group& g);
    /// The resource paths of a group's skin material and of its fade-in material.
    static std::string SkinMaterial(const Group& g);
    static std::string AppearMaterial(const Group& g);
    static std::string RagdollText(const Group& g);
    static std::string RagDollPoolText();
};

}  // namespace city::bake
