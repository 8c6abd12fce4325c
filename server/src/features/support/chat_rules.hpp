// Who reads and writes the support chats' documents:
//   guest_conversations/{sessionId}[/messages/{id}]   a visitor's chat (created by POST /support/guest-session)
//   support_conversations/{id}[/messages/{id}]        a business owner's chat
// A visitor reaches only the conversation whose guestUid is its identity; an owner only those whose
// customerId is its own id. Agents (a super-admin, or support staff holding "chat_support" or
// "view_customers") read the visitor chats and the owner chats unassigned or assigned to them (a
// super-admin all); writing as support needs a super-admin or "chat_support". Sender fields are taken
// from the writer, and each side changes only its own fields.
#pragma once
#include <string>

#include "features/documents/channel.hpp"

namespace tolvaro::support {

inline constexpr const char* kGuestConversations = "guest_conversations";
inline constexpr const char* kSupportConversations = "support_conversations";
inline constexpr size_t kMaxMessageLength = 10000;

documents::Rules guestChatRules();
documents::Rules supportChatRules();

// The identity's standing towards the chats.
bool isAgent(const documents::Identity& id);           // reads the chats
bool writesAsSupport(const documents::Identity& id);   // writes as support (assignment aside)
// May the agent read / write an owner's conversation with this data (its assignment)?
bool agentReadsSupportChat(const documents::Identity& id, const nlohmann::json& conversation);
bool agentWritesSupportChat(const documents::Identity& id, const nlohmann::json& conversation);

}  // namespace tolvaro::support
