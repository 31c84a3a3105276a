/*
 * Checks the services API by calling it directly through ApiWorld, which holds a store, an API
 * built on that store and a clock the tests move by hand. A test first gets a session token from
 * Device or Player, passes it to Call with a method, path, body and query, then compares the
 * status and JSON of the answer with what the store now holds. Because time moves only through the
 * clock's Advance, expiry and rate limits are checked to the second without waiting. A world built
 * with server::Limits{} enforces the default limits, while one built without arguments lets the
 * tests send faster than those allow.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstdio>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "server_fixture.h"

namespace pl {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using test::ApiWorld;

// Both values are json rather than string and int so that a case can pass the wrong type, such as
// 12 for the name or 1.5 for the score. dump() throws on text that is not valid UTF-8, so the case
// with broken bytes writes its body by hand.
std::string UploadBody(const json& name, const json& score) { return json{{"name", name}, {"score", score}}.dump(); }
// The count is in copies, not bytes: 127 copies of a two-byte character give 254 bytes. Zero or a
// negative n gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Selects the token the loop below sends with a case. Garbage has the length of a real token, 64
// characters, so its form alone does not give it away.
enum class Auth { Device, Player, None, Garbage };

// One request and its expected outcome. The table fills it by position, so a new field must go at
// the end or be added to each row.
struct Case {
    const char* label;
    const char* method;
    std::string path;
    std::string body;
    Auth auth;
    // An empty map and an empty value are different cases: a list with no limit answers 200, a
    // list with limit "" answers 400.
    std::multimap<std::string, std::string> query;
    int status;
    // Empty means that the board's count must stay the same, which holds for refusals as well as
    // for accepted requests that are not uploads.
    std::string storedName;  // for an accepted upload: the name kept
};

// Every refusal answers a 4xx JSON error and stores nothing; an accepted upload stores one entry, verbatim.
TEST(ServicesApiValidation, EveryRequestIsCheckedBeforeAnythingIsStored) {
    const std::string board = ApiWorld::Entries();
    // The apostrophe and parenthesis would end the string literal and the statement if the name
    // were pasted into SQL. The case expects 201 and the same text back, so the name has to travel
    // as data.
    const std::string sql = "Robert'); DROP TABLE uploads;--";
    // Adds what the first text lacks: double quotes, a backslash and the LIKE wildcards % and _.
    // It has no angle bracket, since those are refused as markup.
    const std::string sql2 = R"(x' OR '1'='1" %_ \ ; --)";
    // Each pair of bytes is one code point, so this is 127 code points in 254 bytes. It is
    // accepted, and one more "x" makes 128 and is refused, which fixes the limit in code points
    // and not in bytes.
    const std::string e127 = Repeat("\xC3\xA9", 127);
    // Limits are tested from both sides: scores 0 and 1000000 pass while -1 and 1000001 fail, and
    // list limits 1 and 100 pass while 0 and 101 fail. Bodies that UploadBody cannot produce are
    // raw text, for example 18446744073709551616, which is 2^64 and fits no 64-bit integer. The
    // oversized body is valid JSON followed by 4097 spaces, so its length is the only reason for
    // the 413. The DEL name is split into two literals because "\x7Fb" would read the b as another
    // hex digit.
    const std::vector<Case> cases = {
        {"a plain name", "POST", board, UploadBody("Kestrel", 1234), Auth::Device, {}, 201, "Kestrel"},
        {"blanks trimmed", "POST", board, UploadBody("  Kestrel \u3000", 5), Auth::Device, {}, 201, "Kestrel"},
        {"127 code points", "POST", board, UploadBody(e127, 5), Auth::Device, {}, 201, e127},
        {"SQL kept verbatim", "POST", board, UploadBody(sql, 7), Auth::Device, {}, 201, sql},
        {"quotes and wildcards verbatim", "POST", board, UploadBody(sql2, 7), Auth::Device, {}, 201, sql2},
        {"emoji",
         "POST",
         board,
         UploadBody("\xF0\x9F\x8F\x82 Ride", 0),
         Auth::Device,
         {},
         201,
         "\xF0\x9F\x8F\x82 Ride"},
        {"score 1000000", "POST", board, UploadBody("Max", 1000000), Auth::Device, {}, 201, "Max"},
        {"128 code points", "POST", board, UploadBody(e127 + "x", 5), Auth::Device, {}, 400, ""},
        {"empty name", "POST", board, UploadBody("", 5), Auth::Device, {}, 400, ""},
        {"blank name", "POST", board, UploadBody(" \t ", 5), Auth::Device, {}, 400, ""},
        {"zero-width only", "POST", board, UploadBody("\u200B", 5), Auth::Device, {}, 400, ""},
        {"zero-width joiner inside", "POST", board, UploadBody("a\u200Db", 5), Auth::Device, {}, 400, ""},
        {"byte order mark", "POST", board, UploadBody("\uFEFFa", 5), Auth::Device, {}, 400, ""},
        {"newline inside", "POST", board, UploadBody("a\nb", 5), Auth::Device, {}, 400, ""},
        {"C1 control", "POST", board, UploadBody("a\u0085b", 5), Auth::Device, {}, 400, ""},
        {"DEL",
         "POST",
         board,
         UploadBody("a\x7F"
                    "b",
                    5),
         Auth::Device,
         {},
         400,
         ""},
        {"bidi override", "POST", board, UploadBody("a\u202Eb", 5), Auth::Device, {}, 400, ""},
        {"bidi isolate", "POST", board, UploadBody("a\u2066b", 5), Auth::Device, {}, 400, ""},
        {"line separator", "POST", board, UploadBody("a\u2028b", 5), Auth::Device, {}, 400, ""},
        {"markup", "POST", board, UploadBody("<size=200>x", 5), Auth::Device, {}, 400, ""},
        {"a lone '>'", "POST", board, UploadBody("a>b", 5), Auth::Device, {}, 400, ""},
        {"name a number", "POST", board, UploadBody(12, 5), Auth::Device, {}, 400, ""},
        {"score too high", "POST", board, UploadBody("A", 1000001), Auth::Device, {}, 400, ""},
        {"score negative", "POST", board, UploadBody("A", -1), Auth::Device, {}, 400, ""},
        {"score a float", "POST", board, R"({"name":"A","score":12.0})", Auth::Device, {}, 400, ""},
        {"score in exponent form", "POST", board, R"({"name":"A","score":1e3})", Auth::Device, {}, 400, ""},
        {"score a truth value", "POST", board, R"({"name":"A","score":true})", Auth::Device, {}, 400, ""},
        {"score a text", "POST", board, R"({"name":"A","score":"12"})", Auth::Device, {}, 400, ""},
        {"score null", "POST", board, R"({"name":"A","score":null})", Auth::Device, {}, 400, ""},
        {"score beyond 64 bits",
         "POST",
         board,
         R"({"name":"A","score":18446744073709551616})",
         Auth::Device,
         {},
         400,
         ""},
        {"score missing", "POST", board, R"({"name":"A"})", Auth::Device, {}, 400, ""},
        {"an extra member", "POST", board, R"({"name":"A","score":1,"rank":1})", Auth::Device, {}, 400, ""},
        {"not JSON", "POST", board, "name=A&score=1", Auth::Device, {}, 400, ""},
        {"a JSON array", "POST", board, "[1,2]", Auth::Device, {}, 400, ""},
        {"invalid UTF-8", "POST", board, "{\"name\":\"\xC3\x28\",\"score\":1}", Auth::Device, {}, 400, ""},
        {"an unpaired surrogate", "POST", board, R"({"name":"\ud800","score":1})", Auth::Device, {}, 400, ""},
        {"a body over 4 KiB", "POST", board, UploadBody("A", 1) + std::string(4097, ' '), Auth::Device, {}, 413, ""},
        {"upper-case key",
         "POST",
         "/v1/boards/0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef/entries",
         UploadBody("A", 1),
         Auth::Device,
         {},
         400,
         ""},
        {"short key", "POST", ApiWorld::Entries(std::string(63, 'a')), UploadBody("A", 1), Auth::Device, {}, 400, ""},
        {"unknown board",
         "POST",
         ApiWorld::Entries(std::string(64, 'a')),
         UploadBody("A", 1),
         Auth::Device,
         {},
         404,
         ""},
        {"no session", "POST", board, UploadBody("A", 1), Auth::None, {}, 401, ""},
        {"a player's session", "POST", board, UploadBody("A", 1), Auth::Player, {}, 401, ""},
        {"a made-up token", "POST", board, UploadBody("A", 1), Auth::Garbage, {}, 401, ""},
        {"list", "GET", board, "", Auth::Device, {{"limit", "10"}}, 200, ""},
        {"list without limit", "GET", board, "", Auth::Device, {}, 200, ""},
        {"limit 1", "GET", board, "", Auth::Device, {{"limit", "1"}}, 200, ""},
        {"limit 100", "GET", board, "", Auth::Device, {{"limit", "100"}}, 200, ""},
        {"limit 0", "GET", board, "", Auth::Device, {{"limit", "0"}}, 400, ""},
        {"limit 101", "GET", board, "", Auth::Device, {{"limit", "101"}}, 400, ""},
        {"limit -1", "GET", board, "", Auth::Device, {{"limit", "-1"}}, 400, ""},
        {"limit 1.5", "GET", board, "", Auth::Device, {{"limit", "1.5"}}, 400, ""},
        {"limit empty", "GET", board, "", Auth::Device, {{"limit", ""}}, 400, ""},
        {"list of an unknown board", "GET", ApiWorld::Entries(std::string(64, 'b')), "", Auth::Device, {}, 404, ""},
        {"list without a session", "GET", board, "", Auth::None, {}, 401, ""},
        {"identify",
         "POST",
         "/v1/identify",
         R"({"deviceId":"0f0e0d0c-0b0a-4909-8807-060504030201"})",
         Auth::None,
         {},
         200,
         ""},
        {"identify upper case",
         "POST",
         "/v1/identify",
         R"({"deviceId":"0F0E0D0C-0B0A-4909-8807-060504030201"})",
         Auth::None,
         {},
         400,
         ""},
        {"identify a number", "POST", "/v1/identify", R"({"deviceId":7})", Auth::None, {}, 400, ""},
        {"identify SQL", "POST", "/v1/identify", R"({"deviceId":"' OR 1=1 --"})", Auth::None, {}, 400, ""},
        {"sign-in",
         "POST",
         "/v1/auth/anonymous",
         R"({"playerId":"0f0e0d0c-0b0a-4909-8807-060504030201"})",
         Auth::None,
         {},
         200,
         ""},
        {"sign-in without id", "POST", "/v1/auth/anonymous", "{}", Auth::None, {}, 400, ""},
        {"config", "GET", "/v1/config", "", Auth::Player, {{"environment", "production"}}, 200, ""},
        {"config of a new environment", "GET", "/v1/config", "", Auth::Player, {{"environment", "staging-2"}}, 200, ""},
        {"config upper case", "GET", "/v1/config", "", Auth::Player, {{"environment", "Production"}}, 400, ""},
        {"config 33 characters",
         "GET",
         "/v1/config",
         "",
         Auth::Player,
         {{"environment", std::string(33, 'a')}},
         400,
         ""},
        {"config SQL", "GET", "/v1/config", "", Auth::Player, {{"environment", "x' OR '1'='1"}}, 400, ""},
        {"config without environment", "GET", "/v1/config", "", Auth::Player, {}, 400, ""},
        {"config with a device's session",
         "GET",
         "/v1/config",
         "",
         Auth::Device,
         {{"environment", "production"}},
         401,
         ""},
        {"health", "GET", "/v1/health", "", Auth::None, {}, 200, ""},
        {"health by POST", "POST", "/v1/health", "", Auth::None, {}, 405, ""},
        {"entries by DELETE", "DELETE", board, "", Auth::Device, {}, 405, ""},
        {"unknown path", "GET", "/v1/boards", "", Auth::None, {}, 404, ""},
    };
    // All cases share one world, so accepted uploads pile up in the store. That is why the count
    // is compared before and after each call and not with a fixed number.
    ApiWorld w;
    const std::string player = w.Player("11111111-2222-4333-8444-555555555555");
    ASSERT_FALSE(player.empty());
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a new device because the list shows only the best score per device. With
        // a single device, "Kestrel" at 1234 would hide the later names uploaded with 5 or 7, and
        // the lookup at the end of the loop would fail.
        const std::string deviceToken = w.Device(++device);
        ASSERT_FALSE(deviceToken.empty());
        // Stays empty for Auth::None, which is how a call without a session is made.
        std::string token;
        switch (c.auth) {
            case Auth::Device:
                token = deviceToken;
                break;
            case Auth::Player:
                token = player;
                break;
            case Auth::None:
                break;
            case Auth::Garbage:
                token = std::string(64, 'f');
                break;
        }
        // Taken after the tokens are issued and right before the call, so the difference belongs
        // to this request alone.
        const long long before = w.store->UploadCount(ApiWorld::kBoard);
        const server::ApiResponse a = w.Call(c.method, c.path, c.body, token, c.query);
        EXPECT_EQ(a.status, c.status) << a.body.dump();
        // The shape of the error is asserted, not just expected, because the next line reads it as
        // a string and would throw on another type.
        if (a.status >= 400) {
            ASSERT_TRUE(a.body.contains("error") && a.body["error"].is_string()) << a.body.dump();
            EXPECT_FALSE(a.body["error"].get<std::string>().empty());
        }
        // Checked for each case, also for GET requests and refused ones, so a request that answers
        // 4xx but still writes to this board fails here.
        EXPECT_EQ(w.store->UploadCount(ApiWorld::kBoard), before + (c.storedName.empty() ? 0 : 1));
        if (!c.storedName.empty()) {
            // The list answers it back as it was stored.
            const server::ApiResponse list = w.Call("GET", board, "", deviceToken);
            ASSERT_EQ(list.status, 200);
            bool found = false;
            for (const json& e : list.body["entries"]) found = found || e["name"] == c.storedName;
            EXPECT_TRUE(found) << list.body.dump();
        }
    }
}

// Three devices send six uploads, and the list must reduce them to one entry each without the
// store dropping a row.
TEST(ServicesApiRanking, BestScorePerDeviceTiesToTheEarlierAndEveryUploadKept) {
    ApiWorld w;
    const std::string a = w.Device(1), b = w.Device(2), c = w.Device(3);
    // The clock moves one second after each upload so that equal scores have an earlier and a
    // later entry. Ann uploads at 0, 2 and 4 seconds, closer together than the default limit of
    // one per 5 seconds permits, so this test needs the world without those limits.
    const auto upload = [&](const std::string& t, const std::string& name, int score) {
        EXPECT_EQ(w.Call("POST", ApiWorld::Entries(), UploadBody(name, score), t).status, 201);
        w.clock.Advance(1s);
    };
    upload(a, "Ann", 100);
    upload(b, "Bo", 80);
    upload(a, "Ann later", 50);  // lower: Ann's 100 stays
    upload(b, "Bo again", 100);  // ties Ann's 100, later: below her
    upload(a, "Ann tie", 100);   // ties her own best: the earlier entry stays
    upload(c, "Cy", 150);
    const server::ApiResponse list = w.Call("GET", ApiWorld::Entries(), "", a, {{"limit", "10"}});
    ASSERT_EQ(list.status, 200);
    // The full array is compared, so order, ranks and the absence of further members all count.
    // Ann and Bo both have 100 but get ranks 2 and 3: a tie does not share a rank. Bo appears
    // under the name of his best upload, not of his first.
    EXPECT_EQ(list.body["entries"], json::parse(R"([{"rank":1,"name":"Cy","score":150},
        {"rank":2,"name":"Ann","score":100},{"rank":3,"name":"Bo again","score":100}])"));
    // Six rows for three listed entries: the best score is picked when the list is read, not by
    // replacing older rows.
    EXPECT_EQ(w.store->UploadCount(ApiWorld::kBoard), 6);
    // The limit counts listed entries, that is devices, so 2 cuts Bo off although six uploads
    // exist.
    EXPECT_EQ(w.Call("GET", ApiWorld::Entries(), "", a, {{"limit", "2"}}).body["entries"].size(), 2u);
}

TEST(ServicesApiSessions, TokensAreRandomStoredHashedAndExpire) {
    ApiWorld w;
    // The same device identifies twice, and the first token must keep working after the second is
    // issued.
    const std::string t1 = w.Device(1), t2 = w.Device(1);
    ASSERT_EQ(t1.size(), 64u);
    EXPECT_NE(t1, t2) << "each identification gets a new token";
    EXPECT_EQ(w.Call("GET", ApiWorld::Entries(), "", t1).status, 200);

    // Neither the token nor the device id is in the database file in the clear.
    const std::string player = "11111111-2222-4333-8444-555555555555";
    const std::string pt = w.Player(player);
    // Closes the database before its files are read. The API was built on this store, so no call
    // may be made until both have been rebuilt below.
    w.store.reset();
    // In WAL mode recent writes can sit in the "-wal" file instead of the main one, so both are
    // searched. SQLite normally removes that file on a clean close; a missing file then reads as
    // empty bytes.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(w.folder.path() / (std::string("services.db") + suffix), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The search runs over raw bytes, and std::string::find does not stop at the zero bytes of
        // a binary file.
        for (const std::string& secret : {t1, t2, pt, player, std::string("00000000-0000-4000-8000-000000000001")})
            EXPECT_EQ(bytes.find(secret), std::string::npos) << "a secret is stored in the clear";
    }
    // The store comes first because the API takes a reference to it. The same file, id key and
    // clock are used again, so a session that still works must have been read from the database
    // and not from memory.
    w.store = std::make_unique<server::SqliteStore>(w.folder.path() / "services.db");
    w.api = std::make_unique<server::ServicesApi>(*w.store, ApiWorld::kIdKey, server::ApiSettings{}, w.clock.AsClock());
    EXPECT_EQ(w.Call("GET", ApiWorld::Entries(), "", t1).status, 200) << "sessions outlive a restart";
    // The clock has not moved since t2 was issued, so this is 23:59:59 into its life and it still
    // works. One second later, at exactly 24 hours, it is refused, which also shows that using a
    // token does not extend it.
    w.clock.Advance(24h - 1s);
    EXPECT_EQ(w.Call("GET", ApiWorld::Entries(), "", t2).status, 200);
    w.clock.Advance(1s);
    EXPECT_EQ(w.Call("GET", ApiWorld::Entries(), "", t2).status, 401) << "expired";
}

TEST(ServicesApiSessions, SignInAnswersAStablePublicIdDerivedByAKeyedHash) {
    ApiWorld w;
    const std::string uuid = "11111111-2222-4333-8444-555555555555";
    // The raw literal ends at the parenthesis and contributes the opening quote of the value; the
    // last piece closes the quote and the object.
    const server::ApiResponse first = w.Call("POST", "/v1/auth/anonymous", R"({"playerId":")" + uuid + "\"}");
    const server::ApiResponse again = w.Call("POST", "/v1/auth/anonymous", R"({"playerId":")" + uuid + "\"}");
    ASSERT_EQ(first.status, 200);
    const std::string id = first.body["playerId"];
    // Shorter than the 36-character id that was sent, and the next check makes sure that the first
    // group of that id is not carried over.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find("11111111"), std::string::npos);
    EXPECT_EQ(again.body["playerId"], id);
    // Signing in again keeps the public id but opens a new session.
    EXPECT_NE(first.body["token"], again.body["token"]);
    test::TempFolder other("services-api-other");
    server::SqliteStore otherStore(other.path() / "s.db");
    // Only the key matters for the comparison: the same uuid goes in, and the clock is shared with
    // the first world.
    server::ServicesApi otherKey(otherStore, "another-key-0123456789abcdef01234567", {}, w.clock.AsClock());
    EXPECT_NE(otherKey.PublicPlayerId(uuid), id) << "another server's key gives another public id";
}

TEST(ServicesApiConfig, AnswersTheEnvironmentsValues) {
    ApiWorld w;
    // The third argument is JSON text, so a string needs its own quotes inside the raw literal,
    // while 17 is stored as a number. The answer must return both with their types.
    w.store->SetConfig("production", "Version", R"("1.2.0")");
    w.store->SetConfig("production", "Build", "17");
    // Same name in another environment: if the query ignored the environment, "9" could take the
    // place of "1.2.0".
    w.store->SetConfig("staging", "Version", R"("9")");
    const server::ApiResponse a = w.Call("GET", "/v1/config", "", w.Player("11111111-2222-4333-8444-555555555555"),
                                         {{"environment", "production"}});
    ASSERT_EQ(a.status, 200);
    // Comparing the whole body rules out extra values. The order of members does not matter when
    // JSON objects are compared.
    EXPECT_EQ(a.body, json::parse(R"({"values":{"Build":17,"Version":"1.2.0"}})"));
}

// A burst size and the time that restores one request. Six a minute means one every 60 / 6 = 10
// seconds, and sixty a minute means one every second.
struct LimitCase {
    const char* label;
    int allowedAtOnce;            // requests that pass in a burst
    std::chrono::seconds refill;  // the wait after which one more passes
    long long retryAfter;         // the Retry-After of the first refusal
};

// The limits of each endpoint, with the clock driven by hand: a burst, the refusal with its Retry-After, and the
// request that passes once the wait is over.
TEST(ServicesApiLimits, EachEndpointRefusesWithRetryAfterAndRecovers) {
    // Identify and sign-in: six a minute for one device or player, sixty a minute for one address (a household
    // or many players behind one NAT address, each with its own id).
    for (const LimitCase& c :
         {LimitCase{"upload", 1, 5s, 5}, LimitCase{"list", 60, 1s, 1}, LimitCase{"config", 60, 1s, 1},
          LimitCase{"identify", 6, 10s, 10}, LimitCase{"sign-in", 6, 10s, 10},
          LimitCase{"identify, one address", 60, 1s, 1}, LimitCase{"sign-in, one address", 60, 1s, 1}}) {
        SCOPED_TRACE(c.label);
        // A fresh world for each row, so that each burst starts with full allowances and nothing
        // is left over from the row before.
        ApiWorld w(server::Limits{});
        // The label is more than a description here: its beginning and the word "address" decide
        // which request is sent, so renaming a row can change what it tests.
        const std::string label = c.label;
        const bool signIn = label.rfind("identify", 0) == 0 || label.rfind("sign-in", 0) == 0;
        // Rows that identify or sign in need no token, and none is fetched, so no earlier
        // identification counts against their burst.
        const std::string device = signIn ? "" : w.Device(1);
        const std::string player = label == "config" ? w.Player("11111111-2222-4333-8444-555555555555") : "";
        int n = 0;
        // Sends the next request of the row. n counts refused calls too and serves as the upload's
        // score or as the varying part of the id.
        const auto call = [&] {
            ++n;
            if (label == "upload") return w.Call("POST", ApiWorld::Entries(), UploadBody("A", n), device);
            if (label == "list") return w.Call("GET", ApiWorld::Entries(), "", device);
            if (label == "config") return w.Call("GET", "/v1/config", "", player, {{"environment", "production"}});
            // "one address": another id every time; else the same id every time.
            char id[40];
            // %012d pads to twelve digits, so n = 7 ends in 000000000007 and the id keeps its 36
            // characters, which fit the buffer with the final zero. A new id each time stays clear
            // of the limit of six per id, so the sixty per address is what refuses.
            std::snprintf(id, sizeof id, "0f0e0d0c-0b0a-4909-8807-%012d", label.find("address") != label.npos ? n : 1);
            if (label.rfind("sign-in", 0) == 0)
                return w.Call("POST", "/v1/auth/anonymous", std::string(R"({"playerId":")") + id + "\"}", {}, {},
                              "10.9.9.9");
            return w.Call("POST", "/v1/identify", std::string(R"({"deviceId":")") + id + "\"}", {}, {}, "10.9.9.9");
        };
        // The clock stands still during the burst, so nothing is refilled between calls. Below 300
        // covers both the 201 of an upload and the 200 of the others.
        for (int i = 0; i < c.allowedAtOnce; ++i) ASSERT_LT(call().status, 300) << i;
        const server::ApiResponse refused = call();
        EXPECT_EQ(refused.status, 429);
        ASSERT_TRUE(refused.retryAfter.has_value());
        EXPECT_EQ(*refused.retryAfter, c.retryAfter);
        // Stops one second short of the refill. For identify that is 9 of 10 seconds, and the call
        // must still be refused.
        w.clock.Advance(c.refill - 1s);
        // With a refill of one second the clock has not moved yet, so a probe here would only
        // repeat the refusal above.
        if (c.refill > 1s) {
            EXPECT_EQ(call().status, 429);
        }
        w.clock.Advance(1s);
        // Passes at exactly the refill time although a call was refused a second earlier, so
        // refused calls do not push the wait back. The next one fails because only one request was
        // restored.
        EXPECT_LT(call().status, 300);
        EXPECT_EQ(call().status, 429);
    }
}

TEST(ServicesApiLimits, UploadsHoldSixtyAnHourAndAddressesHaveTheirOwnLimit) {
    ApiWorld w(server::Limits{});
    const std::string device = w.Device(1);
    // One every 5 s drains the hourly bucket of 60, which refills one a minute: 65 pass, the 66th waits.
    server::ApiResponse refused;
    int passed = 0;
    // The counter is not raised when the loop breaks, so it ends as the number of accepted
    // uploads. The bound of 100 ends the loop if no refusal comes.
    for (; passed < 100; ++passed) {
        refused = w.Call("POST", ApiWorld::Entries(), UploadBody("A", passed), device);
        if (refused.status != 201) break;
        w.clock.Advance(5s);
    }
    // After 65 uploads 325 seconds have passed and 325 / 60 = 5.4 requests were refilled. 60 + 5.4
    // - 65 leaves 0.4, less than the one that the next upload needs.
    EXPECT_EQ(passed, 65);
    EXPECT_EQ(refused.status, 429);
    // More than 5 shows that the hourly limit answers here, since the limit between two uploads
    // never asks for more than 5 seconds.
    EXPECT_GT(refused.retryAfter.value_or(0), 5);
    EXPECT_EQ(w.store->UploadCount(ApiWorld::kBoard), 65) << "a refused upload is not stored";
    // A malformed upload does not cost the device its turn.
    ApiWorld v(server::Limits{});
    const std::string d = v.Device(1);
    EXPECT_EQ(v.Call("POST", ApiWorld::Entries(), UploadBody("A", 1.5), d).status, 400);
    // The clock has not moved since the refused body. Had that counted, this upload would get 429,
    // as only one is allowed at once.
    EXPECT_EQ(v.Call("POST", ApiWorld::Entries(), UploadBody("A", 1), d).status, 201);

    // Identifications count per address: the sixty-first from one address waits, another address does not.
    ApiWorld a(server::Limits{});
    // Sixty different devices, so the limit of six per device plays no part. Device gives an empty
    // token when the identification is refused.
    for (int i = 0; i < 60; ++i) EXPECT_FALSE(a.Device(i, "10.1.1.1").empty());
    EXPECT_TRUE(a.Device(61, "10.1.1.1").empty());
    EXPECT_FALSE(a.Device(62, "10.2.2.2").empty());
}

// Foreign keys, the sync level and the busy timeout belong to a connection and not to the file, so
// they are read through the store itself. In SQLite's numbering synchronous 1 is NORMAL, and the
// timeout is in milliseconds.
TEST(SqliteStore, RunsWithWalNormalSyncForeignKeysAndABusyTimeout) {
    test::TempFolder f("sqlite-store");
    server::SqliteStore store(f.path() / "s.db");
    EXPECT_EQ(store.Pragma("journal_mode"), "wal");
    EXPECT_EQ(store.Pragma("synchronous"), "1");
    EXPECT_EQ(store.Pragma("foreign_keys"), "1");
    EXPECT_EQ(store.Pragma("busy_timeout"), "5000");
    // The board was never created, so the foreign key must refuse the row. Counting an unknown
    // board gives 0 and does not throw.
    EXPECT_THROW(store.AddUpload(std::string(64, 'c'), "d", "n", 1, 0), server::StoreError) << "no such board";
    EXPECT_EQ(store.UploadCount(std::string(64, 'c')), 0);
}

}  // namespace
}  // namespace pl
