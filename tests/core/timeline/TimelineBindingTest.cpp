#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/timeline/TimelineBinding.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {
namespace {

using Strings = std::vector<std::string>;

TEST(TimelineBindingTest, ReadsItsListsByFieldNameAndWritesThemBackInOrder) {
    const TimelineBinding binding = TimelineBinding::FromJson(R"({
      "m_sceneObjectPaths": ["Root/Body", ""],
      "m_properties": [{"m_clipParents": ["Root/Hand_R", "Root/Hand_L"]}, {"m_clipParents": []}],
      "m_cameraProperties": [{"m_clipParents": ["CM vcam1"]}],
      "unknown": 1})");
    EXPECT_EQ(binding.m_sceneObjectPaths, (Strings{"Root/Body", ""}));
    ASSERT_EQ(binding.m_properties.size(), 2u);
    EXPECT_EQ(binding.m_properties[0].m_clipParents, (Strings{"Root/Hand_R", "Root/Hand_L"}));
    EXPECT_TRUE(binding.m_properties[1].m_clipParents.empty());
    EXPECT_EQ(binding.m_cameraProperties[0].m_clipParents, (Strings{"CM vcam1"}));
    EXPECT_EQ(Zelt::Engine::Json::ToJson(TimelineBinding::FromJson(Zelt::Engine::Json::ToJson(binding))),
              Zelt::Engine::Json::ToJson(binding));

    EXPECT_EQ(TimelineBinding::CompanionKey("Timeline/ch_attack"), "Timeline/ch_attack[]");
    EXPECT_THROW(TimelineBinding::FromJson("{broken"), Zelt::Engine::FormatError);
    EXPECT_TRUE(TimelineBinding::FromJson("{}").m_properties.empty());
}

}  // namespace
}  // namespace ZeltKit
