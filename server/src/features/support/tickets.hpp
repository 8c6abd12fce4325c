// Support tickets the platform's support team records, most of them from a chat:
//   GET    /support/tickets         every ticket, newest first
//   POST   /support/tickets         {title, description?, status?, priority?, imageUrl?, conversationId?,
//                                   conversationType?, assignedToId?}; numbered SUP-00001 on, and the
//                                   customer of the chat is mailed the reference
//   PATCH  /support/tickets/{id}    {title?, description?, status?, priority?, imageUrl?, assignedToId?}
//   DELETE /support/tickets/{id}
// Platform users holding "manage_support_tickets" or "chat_support" only. A ticket's customer is always
// the conversation's (what the body says of the customer is not read), and the conversation must be one
// the caller may read in the chats.
#pragma once

namespace tolvaro {
class Registry;
void registerSupportTickets(Registry& reg);
}  // namespace tolvaro
