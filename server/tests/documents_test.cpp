// The document channel: field values of writes, queries, rules and scopes, identities, and the changes
// each open push stream receives.
#include <atomic>
#include <thread>

#include "features/documents/channel.hpp"
#include "stream_reader.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

using documents::Document;
using documents::Identity;
using documents::Op;
using documents::Reader;

// A missing field and one that is no string both give an empty string, so a note without an author
// matches no real uid.
std::string text(const json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "notes": kept per business for users, in the platform scope for visitors, refused to platform staff.
// A note marked private is read by its author only; its "comments" are read by whoever reads the note.
// The author is set by the server; a note marked blocked is refused, and only the author changes a note.
void registerNoteRules() {
  // The call takes no server, so the rules do not belong to one TestServer. The tests here
  // register them first, before they start theirs.
  documents::registerRules({
      .collection = "notes",
      .scope = [](const Identity& id) -> std::optional<std::string> {
        // The two empty results mean different things: an empty string is the platform scope,
        // nullopt refuses the caller. Visitors are let through before the business id is looked
        // at, which would otherwise turn away one who has none.
        if (id.anonymous) return std::string();
        if (id.businessId.empty()) return std::nullopt;
        return id.businessId;
      },
      .canRead =
          [](Reader& reader, const Identity& id, const Document& doc) {
            // Looks for the second slash to tell a note from a comment. "notes/q" has none, while
            // in "notes/q/comments/c1" it stands at index 7, so the first seven characters,
            // "notes/q", are the path of the note.
            auto slash = doc.path.find('/', doc.path.find('/') + 1);
            if (slash != std::string::npos) {
              // A comment takes its readers from its note, so when the note cannot be found the
              // comment is refused to everyone.
              auto note = reader.get(doc.path.substr(0, slash));
              return note && (note->value("private", false) == false || text(*note, "author") == id.uid);
            }
            return doc.data.value("private", false) == false || text(doc.data, "author") == id.uid;
          },
      .checkWrite =
          [](Reader&, const Identity& id, Op op, const Document* before, Document* after) {
            // A delete has no "after" and a new document no "before", so both pointers are tested
            // before use. A blocked note fails ahead of the author check. The author is written
            // last, over whatever the client sent.
            if (after && after->data.value("blocked", false)) http::fail(422, "Blocked");
            if (before && op != Op::Create && text(before->data, "author") != id.uid) http::fail(403, "Not yours");
            if (after) after->data["author"] = id.uid;
          },
  });
}

// One caller's view of the channel. Who is calling depends on the headers alone, which hold either
// a session or an identity token, or nothing for a caller without identity.
struct Channel {
  TestServer& srv;
  httplib::Headers auth;

  Resp write(const json& body) { return srv.post("/api/v1/documents/write", body, {}, auth); }
  // Without merge the stored document is replaced, so fields not sent are lost.
  Resp set(const std::string& path, const json& data, bool merge = false) {
    return write({{"op", "set"}, {"path", path}, {"data", data}, {"merge", merge}});
  }
  Resp update(const std::string& path, const json& data) {
    return write({{"op", "update"}, {"path", path}, {"data", data}});
  }
  Resp add(const std::string& collection, const json& data) {
    return write({{"op", "add"}, {"path", collection}, {"data", data}});
  }
  // Documents in a subcollection are removed only when its name is passed here; by default none is
  // named.
  Resp remove(const std::string& path, const json& subcollections = json::array()) {
    return write({{"op", "delete"}, {"path", path}, {"subcollections", subcollections}});
  }
  Resp get(const std::string& path) { return srv.post("/api/v1/documents/get", {{"path", path}}, {}, auth); }
  // A document that does not exist gives a null value, not a failure, so comparing with an
  // expected object reports the difference.
  json data(const std::string& path) {
    Resp r = get(path);
    EXPECT_EQ(r.status, 200) << r.raw;
    const json& doc = r.body["data"]["document"];
    return doc.is_null() ? json() : doc["data"];
  }
  Resp query(json body) { return srv.post("/api/v1/documents/query", body, {}, auth); }
  // Keeps the order of the answer, which lets the query cases check sorting and limits with a
  // plain comparison.
  std::vector<std::string> ids(json body) {
    Resp r = query(std::move(body));
    EXPECT_EQ(r.status, 200) << r.raw;
    std::vector<std::string> out;
    for (const auto& d : r.body["data"]["documents"]) out.push_back(d["id"]);
    return out;
  }
};

// Stops the server before the streams opened earlier in the test are joined, also when a check fails.
struct StopAtEnd {
  TestServer& srv;
  // Declare the guard after the streams. Locals are destroyed in reverse order, so one declared
  // before them would stop the server only after the streams had been joined.
  ~StopAtEnd() { srv.app->stop(); }
};

httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
// The second way to be known to the channel: an identity token in a header of its own, used by
// visitors and by users who exchanged a custom token.
httplib::Headers presented(const std::string& identityToken) { return {{"X-Firebase-Identity", identityToken}}; }

// With no kept token the body is empty and a new identity is issued. Otherwise the old token is
// sent, to keep its uid.
json anonymous(TestServer& srv, const std::string& kept = {}) {
  Resp r = srv.post("/api/v1/local-firebase/anonymous", kept.empty() ? json::object() : json{{"token", kept}});
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body["data"];
}

// Builds the marker object that stands in place of a field value and is resolved by the server.
// "values" is left out when null, as for serverTime, which needs none.
json op(const char* name, json values = nullptr) {
  json o = {{"__op", name}};
  if (!values.is_null()) o["values"] = std::move(values);
  return o;
}

std::string userId(TestServer& srv, const std::string& email) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM users WHERE email = ?", email);
  return s.step() ? s.text(0) : "";
}

}  // namespace

TEST(DocumentWrites, ResolveMergesDottedPathsArrayOpsAndServerTimes) {
  registerNoteRules();
  TestServer srv;
  Channel owner{srv, bearer(srv.login(kOwner))};
  // The merge step expects its server time to equal this exactly, which holds because nothing in
  // the test advances the clock.
  const int64_t now = srv.clock.nowMs();
  const std::string me = userId(srv, kOwner);

  // The write is wrapped in a function so that it runs when the loop reaches it, not while the
  // list is built. Each expected value includes what earlier steps left behind, so the order of
  // the steps matters.
  struct Step {
    const char* what;
    std::function<Resp()> write;
    json expected;  // the stored data afterwards
  };
  const std::vector<Step> steps = {
      {"set stores the data alone, the author set by the rules",
       [&] { return owner.set("notes/n1", {{"title", "First"}, {"tags", {"a"}}, {"meta", {{"x", 1}, {"y", 2}}}}); },
       {{"title", "First"}, {"tags", {"a"}}, {"meta", {{"x", 1}, {"y", 2}}}, {"author", me}}},
      {"merge keeps untouched fields, nested ones too",
       [&] { return owner.set("notes/n1", {{"meta", {{"y", 3}}}, {"at", op("serverTime")}}, true); },
       {{"title", "First"}, {"tags", {"a"}}, {"meta", {{"x", 1}, {"y", 3}}}, {"author", me}, {"at", now}}},
      {"a dotted update reaches inside a map and creates what is missing",
       [&] { return owner.update("notes/n1", {{"meta.x", 9}, {"reactions.👍", op("arrayUnion", {"u1"})}}); },
       {{"title", "First"},
        {"tags", {"a"}},
        {"meta", {{"x", 9}, {"y", 3}}},
        {"author", me},
        {"at", now},
        {"reactions", {{"👍", {"u1"}}}}}},
      {"union adds each value once, remove takes every copy",
       [&] {
         // The tags ["a"] joined with "a", "b", "b" become ["a", "b"]. Removing the last reaction
         // leaves an empty array under its key; the key itself stays.
         return owner.update("notes/n1",
                             {{"tags", op("arrayUnion", {"a", "b", "b"})}, {"reactions.👍", op("arrayRemove", {"u1"})}});
       },
       {{"title", "First"},
        {"tags", {"a", "b"}},
        {"meta", {{"x", 9}, {"y", 3}}},
        {"author", me},
        {"at", now},
        {"reactions", {{"👍", json::array()}}}}},
      {"set without merge replaces the whole document",
       [&] { return owner.set("notes/n1", {{"title", "Again"}}); },
       {{"title", "Again"}, {"author", me}}},
  };
  // Stops at the first refused write, since the later steps would then start from the wrong
  // document. The result is read back in a separate request.
  for (const auto& step : steps) {
    Resp r = step.write();
    ASSERT_EQ(r.status, 200) << step.what << ": " << r.raw;
    EXPECT_EQ(owner.data("notes/n1"), step.expected) << step.what;
  }

  // add gives a new id in the collection; the snapshot names id and path.
  Resp added = owner.add("notes", {{"title", "Added"}});
  ASSERT_EQ(added.status, 200) << added.raw;
  std::string id = added.body["data"]["id"];
  EXPECT_EQ(id.size(), 20u);
  EXPECT_EQ(added.body["data"]["path"], "notes/" + id);
  Resp got = owner.get("notes/" + id);
  EXPECT_EQ(got.body["data"]["document"]["id"], id);
  EXPECT_EQ(got.body["data"]["document"]["data"]["title"], "Added");
  // Reading a document that is absent answers with null, whereas updating one is refused with 404.
  EXPECT_TRUE(owner.get("notes/none").body["data"]["document"].is_null());
}

TEST(DocumentWrites, RefusalsStoreNothing) {
  registerNoteRules();
  TestServer srv;
  Channel owner{srv, bearer(srv.login(kOwner))};
  Channel cashier{srv, bearer(srv.login(kCashier))};
  Channel nobody{srv, {}};
  // Platform staff have a valid session but no business id, so the scope rule turns them away with
  // 403, not 401.
  Channel platform{srv, bearer(srv.login(kOperator))};
  Channel forged{srv, presented("forged.token.value")};
  // The one document that may exist at the end. The refused calls aim at it or at paths beside it.
  ASSERT_EQ(owner.set("notes/mine", {{"title", "Mine"}}).status, 200);

  struct Case {
    const char* what;
    std::function<Resp()> call;
    int status;
  };
  // A caller without a valid identity gets 401, one refused by scope or author 403, and malformed
  // input 422. "notes//x/y" has four segments, an even number as a document path needs, so it is
  // the empty one that is refused.
  const std::vector<Case> cases = {
      {"no identity", [&] { return nobody.set("notes/x", {{"a", 1}}); }, 401},
      {"a forged identity token", [&] { return forged.get("notes/mine"); }, 401},
      {"a collection without rules", [&] { return owner.set("elsewhere/x", {{"a", 1}}); }, 403},
      {"a scope the rules refuse", [&] { return platform.set("notes/x", {{"a", 1}}); }, 403},
      {"the rule refuses the data", [&] { return owner.set("notes/x", {{"blocked", true}}); }, 422},
      {"the rule refuses the writer", [&] { return cashier.update("notes/mine", {{"title", "Taken"}}); }, 403},
      {"update of a missing document", [&] { return owner.update("notes/none", {{"a", 1}}); }, 404},
      {"a collection path to set", [&] { return owner.set("notes", {{"a", 1}}); }, 422},
      {"a document path to add to", [&] { return owner.add("notes/mine", {{"a", 1}}); }, 422},
      {"an empty segment", [&] { return owner.set("notes//x/y", {{"a", 1}}); }, 422},
      {"a dot segment", [&] { return owner.set("notes/../x", {{"a", 1}}); }, 422},
      {"data that is no object", [&] { return owner.write({{"op", "set"}, {"path", "notes/x"}, {"data", {1, 2}}}); }, 422},
      {"an empty field name", [&] { return owner.update("notes/mine", {{"meta..x", 1}}); }, 422},
      {"an array op without values", [&] { return owner.update("notes/mine", {{"tags", {{"__op", "arrayUnion"}}}}); }, 422},
      {"an unknown op", [&] { return owner.write({{"op", "drop"}, {"path", "notes/mine"}}); }, 422},
      {"a malformed query", [&] { return owner.query({{"collection", "notes"}, {"where", {{{"field", "a"}, {"op", "<"}}}}}); }, 422},
      {"a negative limit", [&] { return owner.query({{"collection", "notes"}, {"limit", -1}}); }, 422},
  };
  // The calls run in turn against the same store, and a failed case does not stop the rest.
  for (const auto& c : cases) {
    Resp r = c.call();
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
  }
  // Had one of the attempts on "notes/x" been stored, its id would appear here beside "mine".
  EXPECT_EQ(owner.ids({{"collection", "notes"}}), std::vector<std::string>{"mine"});
  EXPECT_EQ(owner.data("notes/mine")["title"], "Mine");
}

TEST(DocumentQueries, FilterOrderLimitAndKeepToTheirCollectionScopeAndReaders) {
  registerNoteRules();
  TestServer srv;
  Channel owner{srv, bearer(srv.login(kOwner))};
  Channel cashier{srv, bearer(srv.login(kCashier))};
  Channel other{srv, bearer(srv.registerBusiness("Other Shop", "other-owner@example.com"))};
  // The ranks 3, 1, 2 do not follow the ids, so order by id (a, b, c) and order by rank (b, c, a)
  // cannot be confused.
  ASSERT_EQ(owner.set("notes/a", {{"rank", 3}, {"kind", "x"}, {"tags", {"red"}}}).status, 200);
  ASSERT_EQ(owner.set("notes/b", {{"rank", 1}, {"kind", "y"}, {"tags", {"red", "blue"}}}).status, 200);
  ASSERT_EQ(owner.set("notes/c", {{"rank", 2}, {"kind", "x"}, {"tags", {"blue"}}}).status, 200);
  ASSERT_EQ(owner.set("notes/d", {{"kind", "x"}}).status, 200);
  // Private and lowest in rank: it comes first in the owner's ascending list and is missing from
  // the cashier's.
  ASSERT_EQ(owner.set("notes/e", {{"rank", 0}, {"private", true}}).status, 200);
  // Ranks 5 here and 4 in the other business are higher than any of the owner's notes. If either
  // leaked into the descending query with limit 2, it would push out the expected a and c.
  ASSERT_EQ(owner.set("notes/a/comments/c1", {{"rank", 5}}).status, 200);
  ASSERT_EQ(other.set("notes/z", {{"rank", 4}}).status, 200);

  using Ids = std::vector<std::string>;
  // The query leaves out the collection, which the loop adds to a copy because the cases are
  // const.
  struct Case {
    const char* what;
    Channel& who;
    json query;
    Ids expected;
  };
  const std::vector<Case> cases = {
      {"all, by id; no subcollection documents, no other business", owner, json::object(), {"a", "b", "c", "d", "e"}},
      {"equality", owner, {{"where", {{{"field", "kind"}, {"op", "=="}, {"value", "x"}}}}}, {"a", "c", "d"}},
      {"array-contains", owner, {{"where", {{{"field", "tags"}, {"op", "array-contains"}, {"value", "blue"}}}}}, {"b", "c"}},
      {"ascending order leaves out documents without the field", owner, {{"orderBy", {{"field", "rank"}}}},
       {"e", "b", "c", "a"}},
      {"descending with a limit", owner, {{"orderBy", {{"field", "rank"}, {"direction", "desc"}}}, {"limit", 2}},
       {"a", "c"}},
      {"filters and order together", owner,
       {{"where", {{{"field", "kind"}, {"op", "=="}, {"value", "x"}}}}, {"orderBy", {{"field", "rank"}}}},
       {"c", "a"}},
      {"another reader does not see the private note", cashier, {{"orderBy", {{"field", "rank"}}}}, {"b", "c", "a"}},
      {"another business sees its own scope only", other, json::object(), {"z"}},
  };
  for (const auto& c : cases) {
    json body = c.query;
    body["collection"] = "notes";
    EXPECT_EQ(c.who.ids(body), c.expected) << c.what;
  }
  EXPECT_EQ(owner.ids({{"collection", "notes/a/comments"}}), Ids{"c1"});
  // Asked for by path, the private note is refused with 403; in a query the same reader just does
  // not get it.
  EXPECT_EQ(cashier.get("notes/e").status, 403);
  // Paths are looked up inside the caller's scope, so for another business "notes/a" does not
  // exist and is not reported as forbidden.
  EXPECT_TRUE(other.get("notes/a").body["data"]["document"].is_null());
}

TEST(DocumentWrites, ConcurrentArrayUnionsAreAllKept) {
  registerNoteRules();
  TestServer srv;
  Channel owner{srv, bearer(srv.login(kOwner))};
  ASSERT_EQ(owner.set("notes/r", {{"reactions", json::object()}}).status, 200);
  // Keep this at ten or fewer: the names found are sorted as text, where "user-10" comes before
  // "user-2", while the expected list is built in number order.
  constexpr int kWriters = 6;
  std::vector<std::thread> writers;
  std::atomic<int> failed{0};
  for (int i = 0; i < kWriters; ++i) {
    // The index is captured by value because the loop changes it while the threads run. The rest
    // may be taken by reference, since the threads are joined before those objects go out of
    // scope.
    writers.emplace_back([&, i] {
      Resp r = owner.update("notes/r", {{"reactions.👍", op("arrayUnion", {"user-" + std::to_string(i)})}});
      if (r.status != 200) ++failed;
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(failed.load(), 0);
  // If an update read the array and wrote it back in separate steps, two writers could start from
  // the same array and one name would be lost. All six must be there.
  json kept = owner.data("notes/r")["reactions"]["👍"];
  ASSERT_TRUE(kept.is_array());
  std::vector<std::string> users = kept.get<std::vector<std::string>>();
  // The threads finish in no fixed order, so the array is sorted before it is compared.
  std::sort(users.begin(), users.end());
  std::vector<std::string> expected;
  for (int i = 0; i < kWriters; ++i) expected.push_back("user-" + std::to_string(i));
  EXPECT_EQ(users, expected);
}

TEST(DocumentIdentities, AnonymousOnesAreKeptAndUsersExchangeTheirCustomToken) {
  registerNoteRules();
  TestServer srv;
  json first = anonymous(srv);
  std::string uid = first["uid"], token = first["token"];
  EXPECT_TRUE(first["anonymous"].get<bool>());
  // Two dots make three parts, the compact form of a JSON Web Token.
  EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2);

  // A returning visitor keeps its uid; an unknown token gets a new one.
  EXPECT_EQ(anonymous(srv, token)["uid"], uid);
  json fresh = anonymous(srv, "unknown.token.text");
  EXPECT_NE(fresh["uid"], uid);

  // The visitor writes as itself in the platform scope.
  Channel visitor{srv, presented(token)};
  ASSERT_EQ(visitor.set("notes/v", {{"title", "Hello"}}).status, 200);
  EXPECT_EQ(visitor.data("notes/v")["author"], uid);
  Channel stranger{srv, presented(fresh["token"])};
  // Both visitors work in the platform scope, so the stranger does reach the note and is refused
  // by the author rule. In a scope of its own the update would have answered 404.
  EXPECT_EQ(stranger.update("notes/v", {{"title", "Mine now"}}).status, 403);

  // A signed-in user's custom token becomes an identity token of the same user.
  std::string session = srv.login(kOwner);
  std::string custom = srv.get("/api/v1/user/firebase-token", session).body["data"]["firebaseToken"];
  Resp exchanged = srv.post("/api/v1/local-firebase/identity", {{"customToken", custom}});
  ASSERT_EQ(exchanged.status, 200) << exchanged.raw;
  EXPECT_EQ(exchanged.body["data"]["uid"], userId(srv, kOwner));
  EXPECT_FALSE(exchanged.body["data"]["anonymous"].get<bool>());
  // Uses the exchanged token only. The note is then read with the ordinary session, which shows
  // that both lead to the same user and the same scope.
  Channel owner{srv, presented(exchanged.body["data"]["token"])};
  ASSERT_EQ(owner.set("notes/o", {{"title", "Owner"}}).status, 200);
  Channel bySession{srv, bearer(session)};
  EXPECT_EQ(bySession.data("notes/o")["author"], userId(srv, kOwner));
  // A custom token that cannot be accepted is a bad request, 400, unlike a forged identity token
  // in the header, which is 401.
  EXPECT_EQ(srv.post("/api/v1/local-firebase/identity", {{"customToken", "made.up.token"}}).status, 400);

  // Anonymous identities expire unless renewed; the user's ends with its lifetime too.
  srv.clock.advance(366LL * 24 * 3600 * 1000);
  EXPECT_EQ(visitor.get("notes/v").status, 401);
  EXPECT_EQ(owner.get("notes/o").status, 401);
}

TEST(DocumentChanges, GoToTheStreamsOfIdentitiesThatMayReadThem) {
  registerNoteRules();
  TestServer srv([](Settings& s) { s.threads = 16; });  // room for four streams
  std::string ownerSession = srv.login(kOwner);
  std::string cashierSession = srv.login(kCashier);
  Channel owner{srv, bearer(ownerSession)};
  json guest = anonymous(srv);
  EventStream ownerStream(srv.port, bearer(ownerSession));
  EventStream cashierStream(srv.port, bearer(cashierSession));
  EventStream guestStream(srv.port, presented(guest["token"]));
  StopAtEnd stop{srv};
  // The streams are opened before the first write, because the indexes and counts below start from
  // that write.
  ASSERT_EQ(ownerStream.open(), 200);
  ASSERT_EQ(cashierStream.open(), 200);
  ASSERT_EQ(guestStream.open(), 200);

  // A private note reaches its author only; the next public one reaches both users but not the visitor,
  // who works in another scope.
  ASSERT_EQ(owner.set("notes/p", {{"private", true}}).status, 200);
  ASSERT_EQ(owner.set("notes/q", {{"title", "Public"}}).status, 200);
  // Events arrive on their own time, so wait for the number expected before looking at them.
  ASSERT_TRUE(ownerStream.waitForEvents("document", 2));
  ASSERT_TRUE(cashierStream.waitForEvents("document", 1));
  auto seen = ownerStream.events("document");
  EXPECT_EQ(seen[0]["path"], "notes/p");
  EXPECT_EQ(seen[0]["collection"], "notes");
  EXPECT_EQ(seen[0]["document"]["data"]["private"], true);
  auto cashierSeen = cashierStream.events("document");
  // The private note was written before the public one. With the later event here and the count
  // still at one, the earlier was not sent to the cashier.
  ASSERT_EQ(cashierSeen.size(), 1u);
  EXPECT_EQ(cashierSeen[0]["path"], "notes/q");
  EXPECT_EQ(cashierSeen[0]["document"]["id"], "q");

  // A note that turns private reaches the cashier as gone.
  ASSERT_EQ(owner.update("notes/q", {{"private", true}}).status, 200);
  ASSERT_TRUE(cashierStream.waitForEvents("document", 2));
  EXPECT_EQ(cashierStream.events("document")[1]["path"], "notes/q");
  EXPECT_TRUE(cashierStream.events("document")[1]["document"].is_null());

  // Deleting with a subcollection announces the document and its cleared comments.
  ASSERT_EQ(owner.set("notes/q/comments/c1", {{"text", "hi"}}).status, 200);
  ASSERT_EQ(owner.remove("notes/q", {"comments"}).status, 200);
  EXPECT_TRUE(owner.ids({{"collection", "notes/q/comments"}}).empty());
  // The owner's six are: p set, q set, q made private, the comment set, q deleted and the comments
  // cleared. The last two are therefore at indexes 4 and 5.
  ASSERT_TRUE(ownerStream.waitForEvents("document", 6));
  auto last = ownerStream.events("document");
  EXPECT_EQ(last[4]["path"], "notes/q");
  EXPECT_TRUE(last[4]["document"].is_null());
  // Clearing a subcollection is announced once for the collection, with no event for each document
  // removed.
  EXPECT_EQ(last[5], (json{{"collection", "notes/q/comments"}, {"cleared", true}}));

  // The visitor's first change is its own; push messages still arrive as "push" events only.
  Channel visitor{srv, presented(guest["token"])};
  ASSERT_EQ(visitor.set("notes/g", {{"title", "Guest"}}).status, 200);
  ASSERT_TRUE(guestStream.waitForEvents("document", 1));
  EXPECT_EQ(guestStream.events("document")[0]["path"], "notes/g");
  // The owner's writes all came before this one, so a single event shows that none of them crossed
  // into the visitor's scope.
  EXPECT_EQ(guestStream.events("document").size(), 1u);
  EXPECT_TRUE(ownerStream.events("push").empty());
}

TEST(DocumentAccess, ServerSideCallsStoreAndAnnounceWithoutRules) {
  registerNoteRules();
  TestServer srv;
  std::string session = srv.login(kOwner);
  std::string business;
  {
    // Server-side calls take the scope as an argument, so the business id is looked up first. The
    // braces give the connection back before the stream is opened.
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT business_id FROM users WHERE email = ?", std::string(kOwner));
    ASSERT_TRUE(s.step());
    business = s.text(0);
  }
  EventStream stream(srv.port, bearer(session));
  StopAtEnd stop{srv};
  ASSERT_EQ(stream.open(), 200);
  {
    auto db = srv.app->services().db.acquire();
    // Server-side writes skip checkWrite: a blocked note is stored, with no author set.
    documents::put(srv.app->services(), *db, business, "notes/s1", {{"blocked", true}, {"at", {{"__op", "serverTime"}}}});
    documents::put(srv.app->services(), *db, business, "notes/s1/comments/k", {{"n", 1}});
    // The server time is resolved here just as it is in client writes, though the rules are
    // skipped. Equality of the whole object shows that no author was added.
    EXPECT_EQ(documents::get(*db, business, "notes/s1"), (json{{"blocked", true}, {"at", srv.clock.nowMs()}}));
    // An empty scope is the platform's, where nothing is stored under this path.
    EXPECT_FALSE(documents::get(*db, "", "notes/s1").has_value());
    ASSERT_EQ(documents::list(*db, business, "notes/s1/comments").size(), 1u);
    // Removes the note together with the comments named, which yields two events: one for the note
    // and one for the cleared collection.
    documents::remove(srv.app->services(), *db, business, "notes/s1", {"comments"});
    EXPECT_TRUE(documents::list(*db, business, "notes/s1/comments").empty());
    EXPECT_FALSE(documents::get(*db, business, "notes/s1").has_value());
  }
  // Two puts and the two events of the removal, in the order of the calls. Storing skips the
  // rules, yet the events still reach a signed-in user's stream.
  ASSERT_TRUE(stream.waitForEvents("document", 4));
  auto events = stream.events("document");
  EXPECT_EQ(events[0]["path"], "notes/s1");
  EXPECT_EQ(events[1]["path"], "notes/s1/comments/k");
  EXPECT_TRUE(events[2]["document"].is_null());
  EXPECT_EQ(events[3]["collection"], "notes/s1/comments");
}

}  // namespace tolvaro::test
