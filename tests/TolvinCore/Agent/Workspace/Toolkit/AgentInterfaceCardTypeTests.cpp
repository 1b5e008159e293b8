/*
 * Checks that both the link enum value and the exact text link come out as item, while item,
 * richText and the differently cased Link pass through unchanged.
 */
#include "Agent/Workspace/Toolkit/AgentInterfaceCardType.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(AgentInterfaceCardType, PresentsLinkAsItem)
{
    EXPECT_EQ(AgentInterfaceCardType::name(WorkspaceCardType::link), "item");
    EXPECT_EQ(AgentInterfaceCardType::name(WorkspaceCardType::richText), "richText");
    EXPECT_EQ(AgentInterfaceCardType::name("link"), "item");
    EXPECT_EQ(AgentInterfaceCardType::name("item"), "item");
    EXPECT_EQ(AgentInterfaceCardType::name("Link"), "Link");
}
