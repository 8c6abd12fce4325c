// The support chats' REST side and rules:
//   POST /support/guest-session {name, email, guestUid}   a visitor's one open session (isNew false when it
//        already has one); the conversation document is created with it
//   GET  /support/guest-session/by-uid/{guestUid}          the presenting visitor's open session, else 404
//   POST /support/guest-session/{sessionId}/end            ends it: its messages are deleted, the chat stays
//        listed for support, completed, "Chat ended by customer"
//   POST /support/guest-notify {sessionId, messagePreview} and
//   POST /support/notify {conversationId, messagePreview}  notify (stored and pushed) each user on the other
//        side who may read the chat, one unread notification per chat and user
// A visitor presents its identity as "X-Firebase-Identity"; the chats' document rules are in chat_rules.hpp.
#pragma once

namespace tolvaro {
class Registry;
void registerSupportChat(Registry& reg);
}  // namespace tolvaro
